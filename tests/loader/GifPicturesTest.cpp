// GIF pictures load as a viewer shows them first: every image up to the
// first that is shown for a while, composited by their disposal rules, and
// transparent pixels over black.

#include "GifEncoder.h"
#include "LoaderTestSupport.h"

#include "platform/Failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ripple::test {
namespace {

const Colour kWhite{255, 255, 255};
const Colour kRed{255, 0, 0};
const Colour kGreen{0, 255, 0};
const Colour kBlue{0, 0, 255};
const Colour kBlack{0, 0, 0};

// Comparing whole rows makes a failure print each pixel of the row, not just the first wrong one.
std::vector<Colour> rowOf(const MemorySurface& s, std::int32_t y) {
    std::vector<Colour> row;
    for (std::int32_t x = 0; x < s.width(); ++x) row.push_back(pixel32(s, x, y));
    return row;
}

// indices needs width x height entries, row by row. Left out, colours stays empty and the image
// uses the global table. No delay, transparent index or disposal is set, so the image has no
// graphic control extension unless the test adds one.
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
    // Index 0 is stored as white, so a reader that ignored transparency would show white where
    // black is expected.
    GifPicture gif{4, 2, {kWhite, kRed, kGreen, kBlue}, 0, {}, {}};
    GifImage image = imageAt(0, 0, 4, 2, {0, 1, 2, 0, 3, 0, 0, 1});
    image.transparentIndex = 0;
    gif.images.push_back(image);
    const auto s = load(gif.encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*s, 0), (std::vector<Colour>{kBlack, kRed, kGreen, kBlack}));
    EXPECT_EQ(rowOf(*s, 1), (std::vector<Colour>{kBlue, kBlack, kBlack, kRed}));
}

// A canvas of 4 x 2 in two tiles of 2 x 2, each with its own colour table.
GifPicture twoTiles() {
    // There is no global table, and index 0 means red in the first tile but blue in the second.
    // Decoding a tile with the other's table would therefore change the picture.
    GifPicture gif{4, 2, {}, 0, {}, {}};
    gif.images.push_back(imageAt(0, 0, 2, 2, {0, 0, 0, 0}, {kRed}));
    gif.images.push_back(imageAt(2, 0, 2, 2, {0, 1, 1, 0}, {kBlue, kGreen}));
    return gif;
}

// Columns 0 and 1 come from the first tile. The second tile's rows {0, 1} and {1, 0} become blue,
// green and green, blue.
const std::vector<Colour> kTwoTilesRow0{kRed, kRed, kBlue, kGreen};
const std::vector<Colour> kTwoTilesRow1{kRed, kRed, kGreen, kBlue};

TEST(GifFirstFrame, TilesWithoutDelayMakeOnePicture) {
    const auto s = load(twoTiles().encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*s, 0), kTwoTilesRow0);
    EXPECT_EQ(rowOf(*s, 1), kTwoTilesRow1);
}

TEST(GifFirstFrame, ZeroDelayIsNoDelay) {
    GifPicture gif = twoTiles();
    // Setting the delay writes a graphic control extension holding zero, a different file from the
    // one without any delay.
    gif.images[0].delay = 0;
    const auto s = load(gif.encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*s, 0), kTwoTilesRow0);
    EXPECT_EQ(rowOf(*s, 1), kTwoTilesRow1);
}

TEST(GifFirstFrame, EndsWithTheFirstImageShownForAWhile) {
    GifPicture gif = twoTiles();
    gif.images[1].delay = 50;
    // This image covers the whole canvas in white, so a single white pixel would show that reading
    // went on past the delay of half a second.
    gif.images.push_back(imageAt(0, 0, 4, 2, std::vector<std::uint8_t>(8, 0), {kWhite}));
    const auto s = load(gif.encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*s, 0), kTwoTilesRow0);
    EXPECT_EQ(rowOf(*s, 1), kTwoTilesRow1);

    // Now the first tile ends the frame. The right half is never drawn and stays black.
    gif.images[0].delay = 50;
    const auto first = load(gif.encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*first, 0), (std::vector<Colour>{kRed, kRed, kBlack, kBlack}));
}

TEST(GifFirstFrame, OverlappingImageShowsTheOneBelowThroughItsTransparentPixels) {
    GifPicture gif{4, 2, {kRed, kGreen, kBlue, kWhite}, 0, {}, {}};
    gif.images.push_back(imageAt(0, 0, 4, 2, {0, 0, 1, 1, 0, 0, 1, 1}));
    // The image starts at column 1. In row 0, indices 3, 2, 3 keep the red below, put blue over
    // green, and keep the green; row 1 has the opposite pattern.
    GifImage over = imageAt(1, 0, 3, 2, {3, 2, 3, 2, 3, 2});
    over.transparentIndex = 3;
    gif.images.push_back(over);
    const auto s = load(gif.encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*s, 0), (std::vector<Colour>{kRed, kRed, kBlue, kGreen}));
    EXPECT_EQ(rowOf(*s, 1), (std::vector<Colour>{kRed, kBlue, kGreen, kBlue}));
}

TEST(GifFirstFrame, DisposalToTheBackgroundClearsTheImageBefore) {
    GifPicture gif = twoTiles();
    gif.images[0].transparentIndex = 1; // no pixel uses it
    // Disposal 2 applies once the image has been shown, before the next is drawn, so the red tile
    // gives way to black.
    gif.images[0].disposal = 2;
    // The second tile uses index 1 for green. If the first tile's transparent index carried over,
    // that pixel would turn black.
    gif.images[1].delay = 0; // its own control block: no transparent index
    const auto s = load(gif.encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*s, 0), (std::vector<Colour>{kBlack, kBlack, kBlue, kGreen}));
}

// Every image may cost the reader a canvas of pixels: the work is bounded.
TEST(GifFirstFrame, TooManyImagesForTheCanvasAreRefused) {
    GifPicture gif{4096, 4096, {kRed, kGreen}, 0, {}, {}};
    // No image has a delay, so all 20 belong to the first frame. Each draws one pixel, yet 20
    // canvases of 4096 x 4096 come to about 335 million pixels. The small surface asked for below
    // does not lower that count.
    for (std::uint16_t i = 0; i < 20; ++i) gif.images.push_back(imageAt(i, 0, 1, 1, {1}));
    try {
        load(gif.encode(), 4, 2, 32);
        FAIL() << "loaded";
    } catch (const Failure& failure) {
        // The message must name both the image count and the canvas size, so a refusal for another
        // reason does not pass.
        EXPECT_THAT(failure.what(),
                    testing::HasSubstr("the first frame is built from 20 images, too many for a picture of 4096 x 4096"));
    }
}

} // namespace
} // namespace ripple::test
