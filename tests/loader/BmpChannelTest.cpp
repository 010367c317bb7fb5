// Every channel of a 16 or 32-bit picture spans the full range, whatever its
// width: its largest value is 255 and the others are scaled to nearest. A
// picture whose bit fields have an alpha channel is shown over black.

#include "LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ripple::test {
namespace {

// One picture of a single row: the pixel at x holds words[x] and has to load as colours[x], so
// both lists need the same length.
struct Channels {
    std::string name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::array<std::uint32_t, 3> masks; // ignored unless BITFIELDS
    std::vector<std::uint32_t> words;   // one pixel each
    std::vector<Colour> colours;        // what each word loads as
    // The last two fields have defaults, so cases with a 40-byte header and no alpha can leave
    // them out.
    std::uint32_t headerSize = 40;
    std::uint32_t alphaMask = 0;
};

// Lets the test framework print a failing case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Channels& c) { return os << c.name; }

// A channel value v of n bits is expected as v * 255 / (2^n - 1), rounded to nearest. The word
// 0x0443 in 5-5-5 holds 1, 2 and 3, which give 8.2, 16.5 before finer rounding (16.45) and 24.7,
// so 8, 16 and 25. Wide channels are tested around the rounding point: in 16 bits 0x0080 gives
// 0.498 and so 0, while 0x0081 gives 0.502 and so 1.
std::vector<Channels> channelCases() {
    return {
        {"Rgb555",
         16,
         0,
         {},
         {0x7fff, 0x7c00, 0x4210, 0x0443},
         {{255, 255, 255}, {255, 0, 0}, {132, 132, 132}, {8, 16, 25}}},
        {"Rgb555Bitfields",
         16,
         3,
         {0x7c00, 0x03e0, 0x001f},
         {0x7fff, 0x0001, 0x0020},
         {{255, 255, 255}, {0, 0, 8}, {0, 8, 0}}},
        {"Rgb565",
         16,
         3,
         {0xf800, 0x07e0, 0x001f},
         {0xffff, 0x8410, 0x0843, 0x07e0},
         {{255, 255, 255}, {132, 130, 132}, {8, 8, 25}, {0, 255, 0}}},
        {"Rgb444InSixteenBits",
         16,
         3,
         {0x0f00, 0x00f0, 0x000f},
         {0xffff, 0x0f00, 0x0881, 0x0123},
         {{255, 255, 255}, {255, 0, 0}, {136, 136, 17}, {17, 34, 51}}},
        {"TwoBitChannels",
         16,
         3,
         {0x0030, 0x000c, 0x0003},
         {0x003f, 0x0000, 0x0006, 0x0039},
         {{255, 255, 255}, {0, 0, 0}, {0, 85, 170}, {255, 170, 85}}},
        {"ThreeBitChannels",
         16,
         3,
         {0x01c0, 0x0038, 0x0007},
         {0x01ff, 0x00e3, 0x0104},
         {{255, 255, 255}, {109, 146, 109}, {146, 0, 146}}},
        {"TenBitChannels",
         32,
         3,
         {0x3ff00000, 0x000ffc00, 0x000003ff},
         {0x3fffffff, 0x20000802, 0x00000c03},
         {{255, 255, 255}, {128, 0, 0}, {0, 1, 1}}},
        {"SixteenBitChannel",
         32,
         3,
         {0xffff0000, 0x0000ff00, 0x000000ff},
         {0xffffffff, 0x80000000, 0x00800000, 0x00810000},
         {{255, 255, 255}, {128, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"EightBitChannels",
         32,
         3,
         {0x00ff0000, 0x0000ff00, 0x000000ff},
         {0x00ffffff, 0x00010203, 0xff804020},
         {{255, 255, 255}, {1, 2, 3}, {128, 64, 32}}},
    };
}

// colour * alpha / max, rounded: 200 at alpha 128 of 255 is 100.4, so 100.
std::vector<Channels> alphaCases() {
    // The alpha is scaled by its own width: in 4-4-4-4 the word 0x8fff has alpha 8 of 15, so 255
    // becomes 136. A one-bit alpha either keeps the colour or makes it black, as 0xffff and 0x7fff
    // show. The last two cases hold words whose fourth byte is 0 and still expect white, so
    // treating that byte as alpha would turn them black.
    return {
        {"ArgbHeader124",
         32,
         3,
         {0x00ff0000, 0x0000ff00, 0x000000ff},
         {0xffffffff, 0x00ffffff, 0x80c86432, 0x40ff0000},
         {{255, 255, 255}, {0, 0, 0}, {100, 50, 25}, {64, 0, 0}},
         124,
         0xff000000},
        {"RgbaHeader108",
         32,
         3,
         {0xff000000, 0x00ff0000, 0x0000ff00},
         {0xffffffff, 0xffffff00, 0xff000080},
         {{255, 255, 255}, {0, 0, 0}, {128, 0, 0}},
         108,
         0x000000ff},
        {"Argb4444Header108",
         16,
         3,
         {0x0f00, 0x00f0, 0x000f},
         {0xffff, 0x0fff, 0x8fff, 0xf123},
         {{255, 255, 255}, {0, 0, 0}, {136, 136, 136}, {17, 34, 51}},
         108,
         0xf000},
        {"Argb1555Header56",
         16,
         3,
         {0x7c00, 0x03e0, 0x001f},
         {0xffff, 0x7fff, 0x8010},
         {{255, 255, 255}, {0, 0, 0}, {0, 0, 132}},
         56,
         0x8000},
        // No alpha mask: the fourth byte is padding, whatever it holds.
        {"NoAlphaMaskHeader124",
         32,
         3,
         {0x00ff0000, 0x0000ff00, 0x000000ff},
         {0x00ffffff, 0x12804020},
         {{255, 255, 255}, {128, 64, 32}},
         124,
         0},
        // Without bit fields the header's masks do not apply: 8-8-8 and padding.
        {"PlainThirtyTwoBitsHeader124",
         32,
         0,
         {},
         {0x00ffffff, 0x7f804020},
         {{255, 255, 255}, {128, 64, 32}},
         124,
         0xff000000},
    };
}

// Holds no state; it exists so that both lists of cases can run through the same test body.
class BitFieldPixels : public testing::TestWithParam<Channels> {};

TEST_P(BitFieldPixels, LoadAsTheirColours) {
    const Channels& c = GetParam();
    BmpFixture f;
    f.headerSize = c.headerSize;
    // The width follows from the number of words, so a case can be given more pixels without other
    // changes.
    f.width = static_cast<std::int32_t>(c.words.size());
    f.height = 1;
    f.bitCount = c.bitCount;
    f.compression = c.compression;
    f.masks = c.masks;
    f.alphaMask = c.alphaMask;
    // With a single row the order of rows makes no difference, so the last argument has no effect
    // on the data.
    f.pixels = packRows({c.words}, c.bitCount, false);
    // Loaded at the picture's own size, so that no scaling blends neighbouring words, and at 32
    // bits, which keeps 8 bits for each channel.
    const auto s = load(f.build(), f.width, 1, 32);
    for (std::int32_t x = 0; x < f.width; ++x) {
        const Colour want = c.colours[static_cast<std::size_t>(x)];
        const Colour got = pixel32(*s, x, 0);
        // The word is printed in hexadecimal to compare with the masks, and std::dec switches back
        // for the channels. These are cast to int because a byte would be printed as a character.
        EXPECT_EQ(got, want) << "word " << std::hex << c.words[static_cast<std::size_t>(x)] << std::dec << ": got "
                             << int{got.r} << "," << int{got.g} << "," << int{got.b};
    }
}

// The case's name becomes part of the test's name, so it has to be unique within its list and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Width, BitFieldPixels, testing::ValuesIn(channelCases()),
                         [](const testing::TestParamInfo<Channels>& param) { return param.param.name; });
// A separate prefix keeps these cases apart from the ones above and lets a filter select them
// alone.
INSTANTIATE_TEST_SUITE_P(OverBlack, BitFieldPixels, testing::ValuesIn(alphaCases()),
                         [](const testing::TestParamInfo<Channels>& param) { return param.param.name; });

} // namespace
} // namespace ripple::test
