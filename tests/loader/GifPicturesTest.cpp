// GIF pictures load as a viewer shows them first: every image up to the
// first that is shown for a while, composited by their disposal rules (but
// a looping animation of images without delays shows its first, and a
// later image over the whole canvas is the next frame), and transparent
// pixels over black.

#include "GifEncoder.h"
#include "LoaderTestSupport.h"

#include "platform/Failure.h"
#include "platform/qt/bitmap/GifStructure.h"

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

// An animation of images over the whole canvas and nothing between them, as
// the older version of the format writes one (it has no extensions): each
// image is a frame, and the first is shown, as viewers show it first. So it
// is with a canvas of no size, which the reader takes from the first image.
TEST(GifFirstFrame, ImagesOverTheWholeCanvasAreFramesAndTheFirstIsShown) {
    for (const bool version87a : {true, false}) {
        SCOPED_TRACE(version87a ? "GIF87a" : "GIF89a");
        GifPicture gif{4, 2, {kRed, kGreen, kBlue}, 0, {}, {}, version87a};
        for (const std::uint8_t index : std::vector<std::uint8_t>{0, 1, 2})
            gif.images.push_back(imageAt(0, 0, 4, 2, std::vector<std::uint8_t>(8, index)));
        const auto s = load(gif.encode(), 4, 2, 32);
        EXPECT_EQ(rowOf(*s, 0), std::vector<Colour>(4, kRed));
        EXPECT_EQ(rowOf(*s, 1), std::vector<Colour>(4, kRed));
    }
}

// A first image over the whole canvas with tiles on it is one picture, up to
// the next image over all of it; so it is on a canvas of no size, which the
// reader takes from the first image.
TEST(GifFirstFrame, TilesOnAWholeCanvasImageBuildOnItUpToTheNextSuch) {
    for (const bool sized : {true, false}) {
        SCOPED_TRACE(sized ? "screen of 4 x 2" : "screen of no size");
        GifPicture gif{4, 2, {kRed, kGreen, kBlue}, 0, {}, {}, true};
        if (!sized) gif.width = gif.height = 0;
        gif.images = {imageAt(0, 0, 4, 2, std::vector<std::uint8_t>(8, 0)), imageAt(0, 0, 2, 1, {1, 2}),
                      imageAt(0, 0, 4, 2, std::vector<std::uint8_t>(8, 2)), imageAt(2, 1, 2, 1, {1, 1})};
        const auto s = load(gif.encode(), 4, 2, 32);
        EXPECT_EQ(rowOf(*s, 0), (std::vector<Colour>{kGreen, kBlue, kRed, kRed}));
        EXPECT_EQ(rowOf(*s, 1), std::vector<Colour>(4, kRed));
    }
}

// Tiles that build one picture, then an image the size of the canvas or
// near it: the first frame ends before it when it covers the whole canvas,
// and it is one more tile when it falls short by a row or a column or lies
// one aside.
struct NextImageCase {
    const char* name;
    std::uint16_t left;
    std::uint16_t top;
    std::uint16_t width;
    std::uint16_t height;
    std::vector<Colour> row0;
    std::vector<Colour> row1;
};

void PrintTo(const NextImageCase& c, std::ostream* out) { *out << c.name; }

class GifImageAfterTiles : public ::testing::TestWithParam<NextImageCase> {};

TEST_P(GifImageAfterTiles, IsTheNextFrameOnlyOverTheWholeCanvas) {
    GifPicture gif = twoTiles();
    gif.version87a = true;
    const NextImageCase& c = GetParam();
    gif.images.push_back(imageAt(c.left, c.top, c.width, c.height,
                                 std::vector<std::uint8_t>(std::size_t{c.width} * c.height, 0), {kWhite}));
    const auto s = load(gif.encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*s, 0), c.row0);
    EXPECT_EQ(rowOf(*s, 1), c.row1);
}

INSTANTIATE_TEST_SUITE_P(
    Images, GifImageAfterTiles,
    ::testing::Values(
        NextImageCase{"WholeCanvas", 0, 0, 4, 2, kTwoTilesRow0, kTwoTilesRow1},
        NextImageCase{"LargerThanTheCanvas", 0, 0, 5, 3, kTwoTilesRow0, kTwoTilesRow1},
        NextImageCase{"AColumnShort", 0, 0, 3, 2, {kWhite, kWhite, kWhite, kGreen}, {kWhite, kWhite, kWhite, kBlue}},
        NextImageCase{"ARowShort", 0, 0, 4, 1, std::vector<Colour>(4, kWhite), kTwoTilesRow1},
        NextImageCase{"AColumnAside", 1, 0, 4, 2, {kRed, kWhite, kWhite, kWhite}, {kRed, kWhite, kWhite, kWhite}},
        NextImageCase{"ARowLower", 0, 1, 4, 2, kTwoTilesRow0, std::vector<Colour>(4, kWhite)}),
    [](const ::testing::TestParamInfo<NextImageCase>& c) { return std::string(c.param.name); });

// An animation that loops, its images declaring no delay: viewers play it
// with one of their own, and show its first image first.
TEST(GifFirstFrame, LoopingAnimationWithoutDelaysShowsItsFirstImage) {
    const Bytes loop{0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    GifPicture gif{4, 2, {kRed, kGreen, kBlue, kWhite}, 0, {}, {loop}};
    gif.images.push_back(imageAt(0, 0, 4, 2, std::vector<std::uint8_t>(8, 0)));
    gif.images.push_back(imageAt(0, 0, 2, 2, std::vector<std::uint8_t>(4, 1)));
    gif.images.push_back(imageAt(2, 0, 2, 2, std::vector<std::uint8_t>(4, 2)));
    const std::vector<Colour> red(4, kRed);
    for (const bool zeroDelays : {false, true}) {
        SCOPED_TRACE(zeroDelays ? "zero delays" : "no graphic control");
        for (GifImage& image : gif.images) image.delay = zeroDelays ? std::optional<std::uint16_t>(0) : std::nullopt;
        const auto s = load(gif.encode(), 4, 2, 32);
        EXPECT_EQ(rowOf(*s, 0), red);
        EXPECT_EQ(rowOf(*s, 1), red);
    }
    // Without the loop the images are tiles of one picture.
    gif.extensions.clear();
    const auto tiles = load(gif.encode(), 4, 2, 32);
    EXPECT_EQ(rowOf(*tiles, 0), (std::vector<Colour>{kGreen, kGreen, kBlue, kBlue}));
}

// Qt's reader goes to the wrong pass of an interlaced image of fewer than
// five rows; every height, alone and as a tile after another image, comes
// out with its rows in order.
TEST(GifInterlaced, EveryRowInItsPlaceAtEveryHeight) {
    const std::vector<Colour> colours{kRed, kGreen, kBlue, kWhite, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (std::uint16_t height = 1; height <= 7; ++height) {
        SCOPED_TRACE(height);
        std::vector<std::uint8_t> rows;
        for (std::uint8_t y = 0; y < height; ++y) rows.insert(rows.end(), 3, y);
        GifPicture gif{6, height, colours, 0, {}, {}};
        GifImage image = imageAt(3, 0, 3, height, rows);
        image.interlaced = true;
        gif.images = {imageAt(0, 0, 3, height, std::vector<std::uint8_t>(3u * height, 6)), image};
        const auto s = load(gif.encode(), 6, height, 32);
        for (std::int32_t y = 0; y < height; ++y) {
            const Colour c = colours[static_cast<std::size_t>(y)];
            const Colour m = colours[6];
            EXPECT_EQ(rowOf(*s, y), (std::vector<Colour>{m, m, m, c, c, c})) << "row " << y;
        }
        gif.images.erase(gif.images.begin());
        gif.images[0].left = 0;
        gif.width = 3;
        const auto alone = load(gif.encode(), 3, height, 32);
        for (std::int32_t y = 0; y < height; ++y)
            EXPECT_EQ(pixel32(*alone, 1, y), colours[static_cast<std::size_t>(y)]) << "alone, row " << y;
    }
}

// Every image may cost the reader a canvas of pixels: the work is bounded.
TEST(GifFirstFrame, TooManyImagesForTheCanvasAreRefused) {
    GifPicture gif{4096, 4096, {kRed, kGreen}, 0, {}, {}};
    for (std::uint16_t i = 0; i < 20; ++i) gif.images.push_back(imageAt(i, 0, 1, 1, {1}));
    try {
        load(gif.encode(), 4, 2, 32);
        FAIL() << "loaded";
    } catch (const Failure& failure) {
        EXPECT_THAT(
            failure.what(),
            testing::HasSubstr("the first frame is built from 20 images, too many for a picture of 4096 x 4096"));
    }
}

// Each image costs the reader a few thousand pixels' time, however small.
TEST(GifFirstFrame, TooManyImagesAreRefusedWhateverTheirSize) {
    // A canvas wider than the tiles: each builds on the ones before.
    GifPicture gif{2, 1, {kRed, kGreen}, 0, {}, {}};
    GifImage tile = imageAt(0, 0, 1, 1, {1});
    tile.lzw = lzwEncode(tile.indices, 2, true); // coded once for all
    gif.images.assign(qt::kMaxGifFrameImages + 1, tile);
    EXPECT_THAT(refusal(gif.encode()),
                testing::HasSubstr(": the first frame is built from 262145 images, more than 262144"));
    // As the first frame's images, not the file's.
    gif.images[0].delay = 10;
    EXPECT_EQ(pixel32(*load(gif.encode(), 2, 1, 32), 0, 0), kGreen);
}

// Each such image is decoded and coded again, at a cost the bound keeps small.
TEST(GifInterlaced, TooManyShortInterlacedPixelsAreRefused) {
    GifImage strip = imageAt(0, 0, 65535, 4, {});
    strip.interlaced = true;
    strip.lzw = lzwRun(std::uint64_t{65535} * 4, 2);
    GifPicture gif{1, 5, {kRed, kGreen}, 0, {}, {}}; // taller than the strips: each is a tile
    gif.images.assign(17, strip);
    EXPECT_THAT(refusal(gif.encode()), testing::HasSubstr(": the first frame's short interlaced images declare "
                                                          "4456380 pixels in all, more than 4194304"));
}

// The reader walks every pixel an image declares, on the canvas or off it.
TEST(GifFirstFrame, ImagesDeclaringTooManyPixelsAreRefused) {
    GifImage huge = imageAt(0, 0, 16384, 16384, {});
    huge.lzw = lzwRun(std::uint64_t{16384} * 16384, 2);
    GifPicture gif{1, 1, {kRed, kGreen}, 0, {}, {}};
    gif.images = {huge};
    EXPECT_THAT(refusal(gif.encode()),
                testing::HasSubstr(": the first frame's images declare 268435456 pixels in all, more than 134217728"));
    // Three that are each allowed, but not together (off the canvas: tiles).
    huge = imageAt(1, 0, 8192, 6144, {});
    huge.lzw = lzwRun(std::uint64_t{8192} * 6144, 2);
    gif.images = {huge, huge, huge};
    EXPECT_THAT(refusal(gif.encode()),
                testing::HasSubstr(": the first frame's images declare 150994944 pixels in all, more than 134217728"));
    // Past the first frame, an image costs the reader nothing.
    GifImage first = imageAt(0, 0, 1, 1, {1});
    first.delay = 10;
    gif.images = {first, huge, huge, huge};
    const auto s = load(gif.encode(), 1, 1, 32);
    EXPECT_EQ(pixel32(*s, 0, 0), kGreen);
}

} // namespace
} // namespace ripple::test
