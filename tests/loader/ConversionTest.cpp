// Fitting the picture to the surface and converting it to the display's format.

#include "LoaderTestSupport.h"

#include "platform/DefaultPalette.h"
#include "platform/qt/bitmap/PaletteDither.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace ripple::test {
namespace {

// A picture of one 0xRRGGBB colour. The rows are packed at 24 bits to suit bitCount, which stays
// at its default.
BmpFixture flat24(std::int32_t width, std::int32_t height, std::uint32_t rgb) {
    BmpFixture f;
    f.width = width;
    f.height = height;
    f.pixels = packRows(
        std::vector(static_cast<std::size_t>(height), std::vector(static_cast<std::size_t>(width), rgb)), 24, false);
    return f;
}

// An 8-bit picture in the default palette: every index, greys included.
BmpFixture defaultPalettePicture(std::int32_t width, std::int32_t height, std::size_t tableSize) {
    BmpFixture f;
    f.width = width;
    f.height = height;
    f.bitCount = 8;
    // The table is the start of the default palette, so an index means the same colour in both.
    // tableSize must not exceed the default palette's length.
    f.palette.assign(defaultPalette().begin(), defaultPalette().begin() + static_cast<std::ptrdiff_t>(tableSize));
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            rows[static_cast<std::size_t>(y)].push_back(
                static_cast<std::uint32_t>(static_cast<std::size_t>(x * 37 + y * 11) % tableSize));
    f.pixels = packRows(rows, 8, false);
    return f;
}

// Repeats the index formula of defaultPalettePicture, so the two must change together. The
// palette's size stands in for tableSize.
void expectBytesKept(const BmpFixture& f, const MemorySurface& s) {
    for (std::int32_t y = 0; y < f.height; ++y)
        for (std::int32_t x = 0; x < f.width; ++x)
            ASSERT_EQ(pixel8(s, x, y), static_cast<std::uint8_t>((x * 37 + y * 11) % f.palette.size()))
                << x << ", " << y;
}

TEST(DefaultPalettePicture, KeepsItsBytesExactly) {
    // A row of 29 bytes is padded to 32 in the file, so a reader that took the padding for pixels
    // would shift the rows after the first.
    const BmpFixture f = defaultPalettePicture(29, 7, 256);
    expectBytesKept(f, *load(f.build(), 29, 7, 8));
}

TEST(DefaultPalettePicture, ShortTableKeepsItsBytes) {
    const BmpFixture f = defaultPalettePicture(8, 4, 240);
    expectBytesKept(f, *load(f.build(), 8, 4, 8));
}

// Whether by the exact path or by diffusion of zero error, palette colours
// stay themselves: a 24-bit picture of palette colours maps back to them.
TEST(Dithering, PaletteColoursMapToThemselves) {
    BmpFixture f;
    f.width = 256;
    f.height = 1;
    std::vector<std::uint32_t> row;
    // Pixel x holds the colour of entry x, so the index expected below is x itself. This holds
    // only while no two palette entries share a colour.
    for (const Colour& c : defaultPalette()) row.push_back(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
    f.pixels = packRows({row}, 24, false);
    const auto s = load(f.build(), 256, 1, 8);
    for (std::int32_t x = 0; x < 256; ++x) EXPECT_EQ(pixel8(*s, x, 0), x);
}

TEST(Dithering, FlatColourAveragesToItself) {
    const Colour target{100, 150, 200}; // on no palette entry
    // 0x6496c8 is the target colour, 100, 150, 200.
    const auto s = load(flat24(64, 64, 0x6496c8).build(), 64, 64, 8);
    std::set<std::uint8_t> entries;
    double sum[3] = {0, 0, 0};
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
            const std::uint8_t index = pixel8(*s, x, y);
            entries.insert(index);
            const Colour c = defaultPalette()[index];
            // Adds up the colours the chosen indices stand for; divided by the 4096 pixels, they
            // give the average that the eye would see.
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    // With the target on no entry, a single index everywhere would mean plain matching without any
    // mixing.
    EXPECT_GE(entries.size(), 2u);
    EXPECT_NEAR(sum[0] / 4096, target.r, 2.0);
    EXPECT_NEAR(sum[1] / 4096, target.g, 2.0);
    EXPECT_NEAR(sum[2] / 4096, target.b, 2.0);
}

TEST(Dithering, SameInputSameOutput) {
    // The 33 by 17 picture goes onto a 40 by 30 surface, so both the stretching and the dithering
    // have to repeat exactly. Anything carried over from the first load to the second would show
    // here.
    const Bytes file = flat24(33, 17, 0x123456).build();
    const auto a = load(file, 40, 30, 8);
    const auto b = load(file, 40, 30, 8);
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 40; ++x) ASSERT_EQ(pixel8(*a, x, y), pixel8(*b, x, y));
}

TEST(NearestEntry, AgreesWithTheFullSearch) {
    // The uneven steps keep this to 52 * 86 * 37 colours, about 165,000, instead of all 16.7
    // million.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7) {
                const Colour c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                               static_cast<std::uint8_t>(b)};
                // The indices are compared, not the distances, so two equally near entries must
                // also be settled the same way by both searches.
                ASSERT_EQ(qt::nearestDefaultEntry(c), nearestPaletteIndex(c)) << r << "," << g << "," << b;
            }
    // The grid above meets an exact grey only at multiples of 105, so greys and colours up to 3
    // off in blue are covered here.
    for (int v = 0; v < 256; ++v)
        for (int d = -3; d <= 3; ++d) {
            // The sum is clamped as an int before the cast; otherwise 0 - 3 would wrap to 253, far
            // from grey.
            const auto near = static_cast<std::uint8_t>(std::clamp(v + d, 0, 255));
            const Colour c{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), near};
            ASSERT_EQ(qt::nearestDefaultEntry(c), nearestPaletteIndex(c)) << v << "," << v << "," << int{near};
        }
}

TEST(Fitting, AnotherSizeIsFittedToTheSurface) {
    BmpFixture f;
    f.width = 4;
    f.height = 2;
    f.pixels =
        packRows({{0xff0000, 0xff0000, 0x0000ff, 0x0000ff}, {0xff0000, 0xff0000, 0x0000ff, 0x0000ff}}, 24, false);
    const auto s = load(f.build(), 40, 30, 32);
    EXPECT_EQ(s->width(), 40);
    EXPECT_EQ(s->height(), 30);
    // Opposite corners lie far from the seam between red and blue, so blending there cannot touch
    // them.
    EXPECT_EQ(pixel32(*s, 0, 0), (Colour{255, 0, 0}));
    EXPECT_EQ(pixel32(*s, 39, 29), (Colour{0, 0, 255}));
}

// A picture in the default palette of another size is stretched over the
// whole surface like any other: each quarter of it covers that quarter of
// the surface, in its own colour away from the seams the smooth filter blends.
TEST(Fitting, DefaultPalettePictureOfAnotherSizeIsStretchedOverTheSurface) {
    // Palette indices by quarter, as [row][column]; y / 4 and x / 8 below pick the quarter of the
    // 16 by 8 picture.
    const int quarters[2][2] = {{180, 30}, {5, 0}}; // red, green / blue, black
    BmpFixture f;
    f.width = 16;
    f.height = 8;
    f.bitCount = 8;
    f.palette.assign(defaultPalette().begin(), defaultPalette().end());
    std::vector<std::vector<std::uint32_t>> rows(8, std::vector<std::uint32_t>(16));
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 16; ++x) rows[y][x] = static_cast<std::uint32_t>(quarters[y / 4][x / 8]);
    f.pixels = packRows(rows, 8, false);

    // Stretched further across than down, to a size of no whole ratio.
    const auto s = load(f.build(), 40, 30, 8);
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 40; ++x) {
            // Doubling the coordinates keeps pixel centres whole. Columns 16 to 23 and rows 11 to
            // 18 are left out, 4 pixels on either side of each seam, while a source pixel covers
            // 2.5 by 3.75 surface pixels.
            const bool nearASeam = std::abs(2 * x + 1 - 40) <= 8 || std::abs(2 * y + 1 - 30) <= 8;
            if (nearASeam) continue;
            // Integer division picks the quarter: x = 19 gives 0 and x = 20 gives 1.
            ASSERT_EQ(int{pixel8(*s, x, y)}, quarters[y * 2 / 30][x * 2 / 40]) << x << ", " << y;
        }
}

TEST(Output, SixteenBitsIsRgb565) {
    const auto s = load(flat24(3, 2, 0xff0000).build(), 3, 2, 16);
    EXPECT_EQ(s->bitsPerPixel(), 16);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 3; ++x) {
            // Rows are found through the pitch, which is in bytes and may be more than width * 2.
            const std::uint8_t* p = s->bits() + y * s->pitch() + x * 2;
            // The low byte comes first. Full red fills the top five bits, which gives 0xf800.
            EXPECT_EQ(p[0] | p[1] << 8, 0xf800);
        }
}

TEST(Output, SurfaceIsInSystemMemory) {
    DDSURFACEDESC2 desc{};
    load(flat24(2, 2, 0).build(), 2, 2, 8)->GetSurfaceDesc(desc);
    // Only this flag is tested, so the surface may report other capabilities as well.
    EXPECT_EQ(desc.caps & DDSCAPS_SYSTEMMEMORY, DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(desc.width, 2);
    EXPECT_EQ(desc.height, 2);
}

} // namespace
} // namespace ripple::test
