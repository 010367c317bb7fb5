/*
 * Checks how numbers become text: decimal() for integers up to 64 bits, and formatPicture000_000()
 * for floats with at least three digits before the point and three after it. The picture is
 * written with the help of a buffer the caller supplies, so the tests also measure the longest
 * results. One test switches the whole process to a German locale; the GermanLocale object sets it
 * back to "C" when it goes out of scope.
 */
#include "platform/Format.h"
#include "tests/core/GermanLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace ripple {
namespace {

TEST(Format, DecimalHasNoLeadingSpace) {
    EXPECT_EQ(decimal(640), "640");
    EXPECT_EQ(decimal(-20), "-20");
    EXPECT_EQ(decimal(0), "0");
    // File sizes and offsets in failure messages go past 32 bits.
    EXPECT_EQ(decimal(std::int64_t{1} << 40), "1099511627776");
    // This value has no positive counterpart in 64 bits, so negating it before writing the digits
    // would overflow.
    EXPECT_EQ(decimal(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(Format, PicturePadsToThreeDigitsAndRoundsToThreeDecimals) {
    struct Case {
        float in;
        const char* out;
    };
    // 99.9996 carries over to 100.000 when rounded, so the padding has to follow the rounding. A
    // minus sign comes on top of the three digits: -1.5 gives -001.500.
    for (const Case c : {Case{59.88f, "059.880"},
                         {1234.5f, "1234.500"},
                         {0.0f, "000.000"},
                         {7.0f, "007.000"},
                         {99.9996f, "100.000"},
                         {-1.5f, "-001.500"}}) {
        char buffer[kPictureBufferSize];
        EXPECT_EQ(formatPicture000_000(c.in, buffer), c.out) << c.in;
    }
}

TEST(Format, PictureKeepsItsDecimalPointUnderALocaleWithADecimalComma) {
    test::GermanLocale german;
    if (!german.made()) GTEST_SKIP() << "localedef could not make de_DE.UTF-8 (package locales)";
    ASSERT_TRUE(german.use());
    // The locale is in force: the C library writes a comma now.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    // Without this check the test would also pass when the locale had not taken effect.
    ASSERT_EQ(std::string(probe), "2,5");

    struct Case {
        float in;
        const char* out;
    };
    for (const Case c : {Case{60.0f, "060.000"}, {1234.5f, "1234.500"}, {-1.5f, "-001.500"}, {0.0005f, "000.001"}}) {
        char buffer[kPictureBufferSize];
        EXPECT_EQ(formatPicture000_000(c.in, buffer), c.out) << c.in;
    }
}

TEST(Format, PictureOfTheLargestAndOddValuesFitsTheBuffer) {
    char buffer[kPictureBufferSize];
    const std::string largest(formatPicture000_000(std::numeric_limits<float>::max(), buffer));
    // The largest float has 39 digits before the point; the point and three decimals make 43
    // characters, and a minus sign 44.
    EXPECT_EQ(largest.size(), 39u + 4u);
    EXPECT_TRUE(largest.starts_with("340282346638528859811704183484516925440")) << largest;
    EXPECT_TRUE(largest.ends_with(".000"));
    EXPECT_EQ(formatPicture000_000(-std::numeric_limits<float>::max(), buffer).size(), 44u);
    // Negative zero loses its sign, which printf would keep.
    EXPECT_EQ(formatPicture000_000(-0.0f, buffer), "000.000");
    EXPECT_EQ(formatPicture000_000(std::numeric_limits<float>::quiet_NaN(), buffer), "nan");
    EXPECT_EQ(formatPicture000_000(-std::numeric_limits<float>::infinity(), buffer), "-inf");
    EXPECT_EQ(formatPicture000_000(std::numeric_limits<float>::infinity(), buffer), "inf");
}

} // namespace
} // namespace ripple
