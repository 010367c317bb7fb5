#include "platform/Format.h"

#include <gtest/gtest.h>

namespace ripple {
namespace {

TEST(Format, DecimalHasNoLeadingSpace) {
    EXPECT_EQ(decimal(640), "640");
    EXPECT_EQ(decimal(-20), "-20");
    EXPECT_EQ(decimal(0), "0");
}

TEST(Format, PicturePadsToThreeDigitsAndRoundsToThreeDecimals) {
    struct Case { float in; const char* out; };
    for (const Case c : {Case{59.88f, "059.880"}, {1234.5f, "1234.500"}, {0.0f, "000.000"}, {7.0f, "007.000"},
                         {99.9996f, "100.000"}, {-1.5f, "-001.500"}}) {
        char buffer[kPictureBufferSize];
        EXPECT_EQ(formatPicture000_000(c.in, buffer), c.out) << c.in;
    }
}

} // namespace
} // namespace ripple
