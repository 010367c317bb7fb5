// GIF pictures load as a viewer shows them: transparent pixels over black.

#include "GifEncoder.h"
#include "LoaderTestSupport.h"

#include <gtest/gtest.h>

namespace ripple::test {
namespace {

const Colour kWhite{255, 255, 255};
const Colour kRed{255, 0, 0};
const Colour kGreen{0, 255, 0};
const Colour kBlue{0, 0, 255};
const Colour kBlack{0, 0, 0};

std::vector<Colour> rowOf(const MemorySurface& s, std::int32_t y) {
    std::vector<Colour> row;
    for (std::int32_t x = 0; x < s.width(); ++x) row.push_back(pixel32(s, x, y));
    return row;
}

GifImage imageAt(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height,
                 std::vector<std::uint8_t> indices, std::vector<Colour> colours = {}) {
    GifImage image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.indices = std::move(indices);
    image.colours = std::move(colours);
    return image;
}

TEST(GifTransparency, TransparentIndexIsBlackNotItsStoredColour) {
    GifPicture gif{4, 2, {kWhite, kRed, kGreen, kBlue}, 0, {}};
    GifImage image = imageAt(0, 0, 4, 2, {0, 1, 2, 0, 3, 0, 0, 1});
    image.transparentIndex = 0;
    gif.images.push_back(image);
    const auto s = load(gif.encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*s, 0), (std::vector<Colour>{kBlack, kRed, kGreen, kBlack}));
    EXPECT_EQ(rowOf(*s, 1), (std::vector<Colour>{kBlue, kBlack, kBlack, kRed}));
}

} // namespace
} // namespace ripple::test
