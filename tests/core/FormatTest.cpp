/*
 * Checks the text made from numbers: plain decimals over the full 64-bit range, and a fixed
 * picture with at least three integer digits and three decimals.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ripple {
namespace {

TEST(Format, DecimalHasNoLeadingSpace) {
    EXPECT_EQ(decimal(640), "640");
    EXPECT_EQ(decimal(-20), "-20");
    EXPECT_EQ(decimal(0), "0");
    // File sizes and offsets in failure messages go past 32 bits.
    EXPECT_EQ(decimal(std::int64_t{1} << 40), "1099511627776");
    EXPECT_EQ(decimal(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(Format, PicturePadsToThreeDigitsAndRoundsToThreeDecimals) {
    struct Case { float in; const char* out; };
    // Rounding may carry into the integer part, so 99.9996 gives "100.000"; a minus sign comes
    // before the padding.
    for (const Case c : {Case{59.88f, "059.880"}, {1234.5f, "1234.500"}, {0.0f, "000.000"}, {7.0f, "007.000"},
                         {99.9996f, "100.000"}, {-1.5f, "-001.500"}}) {
        char buffer[kPictureBufferSize];
        EXPECT_EQ(formatPicture000_000(c.in, buffer), c.out) << c.in;
    }
}

} // namespace
} // namespace ripple
