// Every common BMP variant decodes to the pixels it holds.

#include "LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace ripple::test {
namespace {

// At 8 bits a row is 5 bytes padded to 8, and at 24 bits 15 bytes padded to 16.
constexpr std::int32_t kWidth = 5; // odd, so every depth's rows need padding
constexpr std::int32_t kHeight = 3;

using Rows = std::vector<std::vector<std::uint32_t>>;

// A pattern of up to `kinds` values, different in every row and column.
Rows pattern(std::uint32_t kinds) {
    // With four kinds the first row is 0 1 2 3 0 and the second 2 3 0 1 2. Neighbours in a row
    // always differ as long as kinds is at least 2, and a kinds of 0 would divide by zero.
    Rows rows(kHeight, std::vector<std::uint32_t>(kWidth));
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>(x + 2 * y) % kinds;
    return rows;
}

// The fourth colour has three different channel values, so swapped channels show up in it.
const std::vector<Colour> kPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};

// One case of the parameterised test: the file to build and what it must decode to. The values
// stay top-down whatever the file's row order, and each one indexes colourOf, so colourOf needs an
// entry for every value used.
struct Variant {
    std::string name;
    BmpFixture fixture;
    Rows values;                  // top-down
    std::vector<Colour> colourOf; // what each value decodes to
};

// GoogleTest prints a parameter through this operator, so a failure shows the variant's name
// instead of a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const Variant& v) { return os << v.name; }

// Builds a palette picture whose values are themselves the palette indices, so the file's palette
// and colourOf start out the same. One bit leaves room for two colours; the other depths use all
// four of kPalette.
Variant indexed(std::string name, std::uint16_t bits, std::uint32_t header, bool topDown) {
    const std::uint32_t kinds = bits == 1 ? 2 : 4;
    Variant v{std::move(name), {}, pattern(kinds), {kPalette.begin(), kPalette.begin() + kinds}};
    v.fixture.headerSize = header;
    v.fixture.width = kWidth;
    // A negative height marks the rows as stored top-down. It has to agree with the topDown given
    // to packRows below, or the picture would come out upside down.
    v.fixture.height = topDown ? -kHeight : kHeight;
    v.fixture.bitCount = bits;
    v.fixture.palette = v.colourOf;
    // Without a count a reader has to assume a full table, so at 8 bits the four colours are
    // filled out to 256 entries; at 1 bit the two are already full.
    if (header == 12 || header == 16) v.fixture.palette.resize(std::size_t{1} << bits); // no colour count
    v.fixture.pixels = packRows(v.values, bits, topDown);
    return v;
}

// Starts from the plain indexed picture and replaces only the compression and the pixel bytes, so
// the palette and the expected values carry over. It is bottom-up because encodeRunLength writes
// rows in that order. Since neighbours in the pattern differ, each five-pixel row becomes a single
// absolute run.
Variant runLength(std::string name, std::uint16_t bits, std::uint32_t header = 40) {
    Variant v = indexed(std::move(name), bits, header, false);
    v.fixture.compression = bits == 8 ? 1 : 2;
    v.fixture.pixels = encodeRunLength(v.values, bits == 4);
    return v;
}

// Direct colour: each value is a pixel word, colours gives what it decodes to.
Variant direct(std::string name, std::uint16_t bits, std::uint32_t header, std::uint32_t compression,
               std::array<std::uint32_t, 3> masks, std::vector<std::uint32_t> words, std::vector<Colour> colours,
               bool topDown = false) {
    // The pattern holds positions in words, not the words themselves. The copy in packed is
    // translated to words for the file, while values keeps the positions to look up in colours, so
    // words and colours must run in parallel.
    Rows values = pattern(static_cast<std::uint32_t>(words.size()));
    Rows packed = values;
    for (auto& row : packed)
        for (auto& value : row) value = words[value];
    Variant v{std::move(name), {}, values, std::move(colours)};
    v.fixture.headerSize = header;
    v.fixture.width = kWidth;
    v.fixture.height = topDown ? -kHeight : kHeight;
    v.fixture.bitCount = bits;
    v.fixture.compression = compression;
    v.fixture.masks = masks;
    v.fixture.pixels = packRows(packed, bits, topDown);
    return v;
}

// 5 and 6-bit channels are scaled to the full range (BmpChannelTest holds every width).
const std::vector<std::uint32_t> k555Words = {0x7c00, 0x03e0, 0x001f, 0x0443};
// The last word, 0x0443, holds red 1, green 2 and blue 3 of 31. Scaled by 255/31 these are 8.2,
// 16.5 and 24.7, which round to 8, 16 and 25; cutting off the fraction would give 24 for blue.
const std::vector<Colour> k555Colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {8, 16, 25}};
const std::array<std::uint32_t, 3> k565Masks = {0xf800, 0x07e0, 0x001f};
const std::vector<std::uint32_t> k565Words = {0xf800, 0x07e0, 0x001f, 0x0843};
// Green has six bits here, so 0x0843 holds red 1 of 31, green 2 of 63 and blue 3 of 31. Green
// becomes 2 * 255 / 63 = 8.1, hence 8, where the 5-bit case above gives 16.
const std::vector<Colour> k565Colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {8, 8, 25}};
// Words are 0xRRGGBB, so 0x0a141e is 10, 20, 30. They serve the 32-bit variants too, where the top
// byte is simply zero.
const std::vector<std::uint32_t> k24Words = {0xff0000, 0x00ff00, 0x0000ff, 0x0a141e};
const std::vector<Colour> k24Colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
const std::array<std::uint32_t, 3> k32Masks = {0xff0000, 0x00ff00, 0x0000ff};
// Red sits in the low byte here, so 0x1e140a below decodes to the same 10, 20, 30 as 0x0a141e does
// with k32Masks. A decoder that ignored the masks would swap red and blue.
const std::array<std::uint32_t, 3> kBgrMasks = {0x0000ff, 0x00ff00, 0xff0000};
const std::vector<std::uint32_t> kBgrWords = {0x0000ff, 0x00ff00, 0xff0000, 0x1e140a};

std::vector<Variant> variants() {
    return {
        indexed("OneBit", 1, 40, false),
        indexed("FourBit", 4, 40, false),
        indexed("EightBit", 8, 40, false),
        indexed("EightBitTopDown", 8, 40, true),
        indexed("OneBitTopDown", 1, 40, true),
        indexed("OldHeaderOneBit", 1, 12, false),
        indexed("OldHeaderEightBit", 8, 12, false),
        indexed("EightBitHeader108", 8, 108, false),
        indexed("EightBitHeader124", 8, 124, false),
        indexed("FourBitHeader52", 4, 52, false),
        runLength("RunLength8", 8),
        runLength("RunLength4", 4),
        direct("Rgb555", 16, 40, 0, {}, k555Words, k555Colours),
        direct("Rgb555TopDown", 16, 40, 0, {}, k555Words, k555Colours, true),
        direct("Rgb565Bitfields", 16, 40, 3, k565Masks, k565Words, k565Colours),
        direct("Rgb565Header56", 16, 56, 3, k565Masks, k565Words, k565Colours),
        direct("Rgb565Header124", 16, 124, 3, k565Masks, k565Words, k565Colours),
        direct("TwentyFourBit", 24, 40, 0, {}, k24Words, k24Colours),
        direct("TwentyFourBitTopDown", 24, 40, 0, {}, k24Words, k24Colours, true),
        direct("OldHeaderTwentyFourBit", 24, 12, 0, {}, k24Words, k24Colours),
        direct("ThirtyTwoBit", 32, 40, 0, {}, k24Words, k24Colours),
        direct("ThirtyTwoBitBitfields", 32, 40, 3, k32Masks, k24Words, k24Colours),
        direct("ThirtyTwoBitSwappedMasks108", 32, 108, 3, kBgrMasks, kBgrWords, k24Colours),
        direct("ThirtyTwoBitHeader52TopDown", 32, 52, 3, k32Masks, k24Words, k24Colours, true),
    };
}

// A table shorter than the depth allows, with no count to say so: the
// pixels start after the third entry, and the fourth value is black.
Variant shortPalette(Variant v) {
    // The pixels were packed before this cut, so they still hold the index 3. For the headers
    // without a count it also undoes the filling to 256 entries in indexed(). The variant must
    // have four colours, as colourOf[3] is written below.
    v.fixture.palette.resize(3);
    v.fixture.coloursUsed = 0;
    v.colourOf[3] = {0, 0, 0};
    return v;
}

// Applies one change to a finished variant. Pixels and expected colours are already set by then,
// so changing a header field or the palette leaves both as they were, and the test still expects
// the original picture.
Variant with(Variant v, const std::function<void(BmpFixture&)>& change) {
    change(v.fixture);
    return v;
}

// Sound files that the checks once refused, and ones with nonsense where
// nothing depends on it.
std::vector<Variant> lenientVariants() {
    // The lambdas below hold this table by reference. That works because with() calls them at
    // once, while this function is still running.
    const std::vector<Colour> table(256, {7, 7, 7});
    return {
        indexed("ShortHeaderOneBit", 1, 16, false),
        indexed("ShortHeaderEightBit", 8, 16, false),
        indexed("SixtyFourByteHeaderFourBit", 4, 64, false),
        runLength("SixtyFourByteHeaderRunLength8", 8, 64),
        direct("SixtyFourByteHeaderTwentyFourBit", 24, 64, 0, {}, k24Words, k24Colours),
        direct("ShortHeaderTwentyFourBit", 24, 16, 0, {}, k24Words, k24Colours),
        shortPalette(indexed("ShortPaletteEightBit", 8, 40, false)),
        shortPalette(indexed("ShortPaletteFourBit", 4, 40, false)),
        shortPalette(indexed("OldHeaderShortPalette", 8, 12, false)),
        shortPalette(indexed("ShortHeaderShortPalette", 8, 16, false)),
        shortPalette(runLength("ShortPaletteRunLength4", 4)),
        with(direct("TwentyFourBitWithPalette", 24, 40, 0, {}, k24Words, k24Colours),
             [&](BmpFixture& f) { f.palette = table; }),
        with(direct("ThirtyTwoBitWithLongPalette", 32, 40, 0, {}, k24Words, k24Colours),
             [&](BmpFixture& f) {
                 // Longer than the 256 entries an 8-bit index could reach. The 32-bit pixels hold
                 // their colours directly, so the table only moves the place where the pixel data
                 // starts.
                 f.palette.assign(300, {1, 2, 3});
             }),
        with(direct("BitfieldsWithPalette", 16, 40, 3, k565Masks, k565Words, k565Colours),
             [&](BmpFixture& f) { f.palette = table; }),
        with(direct("TwentyFourBitCountWithoutTable", 24, 40, 0, {}, k24Words, k24Colours),
             [](BmpFixture& f) { f.coloursUsed = 256; }),
        with(indexed("NonsenseImageSize", 8, 40, false), [](BmpFixture& f) { f.imageSize = 0xfffffff0; }),
        with(indexed("NonsenseResolution", 4, 40, true), [](BmpFixture& f) { f.dotsPerMetre = -123456789; }),
        with(indexed("NonsenseImportantColours", 8, 40, false), [](BmpFixture& f) { f.importantColours = 70000; }),
    };
}

// Carries no state of its own; it only gives the two instantiations below one test body to share.
class BmpVariant : public testing::TestWithParam<Variant> {};

TEST_P(BmpVariant, DecodesToItsPixels) {
    const Variant& v = GetParam();
    // Asking for the picture's own size at 32 bits keeps stretching and palette matching out of
    // the test, so colours can be compared exactly.
    const auto surface = load(v.fixture.build(), kWidth, kHeight, 32);
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x) {
            // The expected colour takes two steps: the value at this place, counted from the top
            // left, then what that value decodes to.
            const Colour want = v.colourOf[v.values[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]];
            const Colour got = pixel32(*surface, x, y);
            // The channels are widened to int because a stream would print 8-bit values as
            // characters.
            EXPECT_EQ(got, want) << "at " << x << ", " << y << ": got " << int{got.r} << "," << int{got.g} << ","
                                 << int{got.b};
        }
}

// The variant's name becomes the last part of the test's name, so names must be unique within an
// instantiation and hold only characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Loader, BmpVariant, testing::ValuesIn(variants()),
                         [](const testing::TestParamInfo<Variant>& param) { return param.param.name; });
INSTANTIATE_TEST_SUITE_P(Lenient, BmpVariant, testing::ValuesIn(lenientVariants()),
                         [](const testing::TestParamInfo<Variant>& param) { return param.param.name; });

// A jump, an early end of line and an early end of bitmap skip pixels; they
// come out as the first palette entry, never as leftover memory.
TEST(RunLength, SkippedPixelsAreTheFirstEntry) {
    BmpFixture f;
    f.width = 4;
    f.height = 3;
    f.bitCount = 8;
    f.compression = 1;
    f.palette = kPalette;
    // Bottom row: one pixel of 1, then end of line; middle row: jump two
    // right, one pixel of 2; then end of bitmap with the top row untouched.
    f.pixels = {1, 1, 0, 0, 0, 2, 2, 0, 1, 2, 0, 1};
    const auto s = load(f.build(), 4, 3, 32);
    // This entry is red, not black, so an output pixel merely left at zero would fail the
    // comparison.
    const Colour first = kPalette[0];
    // Listed top-down, so the first row of the stream, which is the bottom of the picture, is the
    // last one here.
    const std::vector<std::vector<Colour>> want = {
        {first, first, first, first},
        {first, first, kPalette[2], first},
        {kPalette[1], first, first, first},
    };
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(pixel32(*s, x, y), want[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                << x << ", " << y;
}

// The bits that pad a row to 4 bytes are no pixels: whatever they hold is
// no index beyond the palette.
TEST(PaletteIndices, RowPaddingIsIgnored) {
    BmpFixture f;
    f.width = 5;
    f.height = 1;
    f.bitCount = 8;
    f.palette = kPalette;
    // Five pixels and three padding bytes make up the 8-byte row. Read as an index, 0xff would lie
    // far beyond the four palette entries.
    f.pixels = {0, 1, 2, 3, 0, 0xff, 0xff, 0xff};
    const auto s = load(f.build(), 5, 1, 32);
    EXPECT_EQ(pixel32(*s, 3, 0), kPalette[3]);
}

TEST(OtherFormats, GifIsAccepted) {
    // One white pixel.
    const Bytes gif = {'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0,   0,
                       0,   0x2c, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1,    0,    0x3b};
    // The picture is a single pixel but the surface is 2 by 2, so its far corner is white only if
    // the picture was stretched to fill it.
    EXPECT_EQ(pixel32(*load(gif, 2, 2, 32), 1, 1), (Colour{255, 255, 255}));
}

TEST(OtherFormats, PngIsAccepted) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(12, 34, 56));
    // One odd pixel in the bottom right corner shows whether rows and columns keep their places.
    // PNG is lossless, so both checks below can ask for exact colours.
    image.setPixel(2, 1, qRgb(200, 100, 0));
    const auto s = load(encodeWithQt(image, "png"), 3, 2, 32);
    EXPECT_EQ(pixel32(*s, 0, 0), (Colour{12, 34, 56}));
    EXPECT_EQ(pixel32(*s, 2, 1), (Colour{200, 100, 0}));
}

TEST(OtherFormats, JpegIsAccepted) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    const Bytes file = encodeWithQt(image, "jpeg");
    // An empty result means that nothing was encoded, so the test stops here with a clear reason
    // instead of failing later in the load.
    ASSERT_FALSE(file.empty()) << "Qt's jpeg plugin is missing";
    const Colour c = pixel32(*load(file, 16, 16, 32), 8, 8);
    // JPEG is lossy, so the centre pixel only has to be close to pure blue.
    EXPECT_LE(c.r, 8);
    EXPECT_GE(c.b, 240);
}

} // namespace
} // namespace ripple::test
