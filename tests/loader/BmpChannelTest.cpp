// Every channel of a 16 or 32-bit picture spans the full range, whatever its
// width: its largest value is 255 and the others are scaled to nearest. A
// picture whose bit fields have an alpha channel is shown over black.

#include "LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ripple::test {
namespace {

// One pixel of a case: the word in the file and the colour it loads as.
struct Sample {
    std::uint32_t word;
    Colour colour;
};

// How a case's pixels are stored: with bit fields the masks say where each
// channel is, without them a 16-bit pixel is 5-5-5 and a 32-bit one 8-8-8.
struct Format {
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::array<std::uint32_t, 3> masks; // red, green, blue
    std::uint32_t alphaMask = 0;
    std::uint32_t headerSize = 40;
};

struct Channels {
    std::string name;
    Format format;
    std::vector<Sample> samples;
};

// Lets the test framework print a failing case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Channels& c) { return os << c.name; }

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr Colour kBlack{0, 0, 0};

std::vector<Channels> channelCases() {
    return {
        {"Rgb555",
         {16, kRgb, {}},
         {{0x7fff, kWhite}, {0x7c00, {255, 0, 0}}, {0x4210, {132, 132, 132}}, {0x0443, {8, 16, 25}}}},
        {"Rgb555Bitfields",
         {16, kBitFields, {0x7c00, 0x03e0, 0x001f}},
         {{0x7fff, kWhite}, {0x0001, {0, 0, 8}}, {0x0020, {0, 8, 0}}}},
        {"Rgb565",
         {16, kBitFields, {0xf800, 0x07e0, 0x001f}},
         {{0xffff, kWhite}, {0x8410, {132, 130, 132}}, {0x0843, {8, 8, 25}}, {0x07e0, {0, 255, 0}}}},
        {"Rgb444InSixteenBits",
         {16, kBitFields, {0x0f00, 0x00f0, 0x000f}},
         {{0xffff, kWhite}, {0x0f00, {255, 0, 0}}, {0x0881, {136, 136, 17}}, {0x0123, {17, 34, 51}}}},
        {"TwoBitChannels",
         {16, kBitFields, {0x0030, 0x000c, 0x0003}},
         {{0x003f, kWhite}, {0x0000, kBlack}, {0x0006, {0, 85, 170}}, {0x0039, {255, 170, 85}}}},
        {"ThreeBitChannels",
         {16, kBitFields, {0x01c0, 0x0038, 0x0007}},
         {{0x01ff, kWhite}, {0x00e3, {109, 146, 109}}, {0x0104, {146, 0, 146}}}},
        {"TenBitChannels",
         {32, kBitFields, {0x3ff00000, 0x000ffc00, 0x000003ff}},
         {{0x3fffffff, kWhite}, {0x20000802, {128, 0, 0}}, {0x00000c03, {0, 1, 1}}}},
        {"SixteenBitChannel",
         {32, kBitFields, {0xffff0000, 0x0000ff00, 0x000000ff}},
         {{0xffffffff, kWhite}, {0x80000000, {128, 0, 0}}, {0x00800000, kBlack}, {0x00810000, {1, 0, 0}}}},
        {"EightBitChannels",
         {32, kBitFields, {0x00ff0000, 0x0000ff00, 0x000000ff}},
         {{0x00ffffff, kWhite}, {0x00010203, {1, 2, 3}}, {0xff804020, {128, 64, 32}}}},
    };
}

// colour * alpha / max, rounded: 200 at alpha 128 of 255 is 100.4, so 100.
std::vector<Channels> alphaCases() {
    return {
        {"ArgbHeader124",
         {32, kBitFields, {0x00ff0000, 0x0000ff00, 0x000000ff}, 0xff000000, 124},
         {{0xffffffff, kWhite}, {0x00ffffff, kBlack}, {0x80c86432, {100, 50, 25}}, {0x40ff0000, {64, 0, 0}}}},
        {"RgbaHeader108",
         {32, kBitFields, {0xff000000, 0x00ff0000, 0x0000ff00}, 0x000000ff, 108},
         {{0xffffffff, kWhite}, {0xffffff00, kBlack}, {0xff000080, {128, 0, 0}}}},
        {"Argb4444Header108",
         {16, kBitFields, {0x0f00, 0x00f0, 0x000f}, 0xf000, 108},
         {{0xffff, kWhite}, {0x0fff, kBlack}, {0x8fff, {136, 136, 136}}, {0xf123, {17, 34, 51}}}},
        {"Argb1555Header56",
         {16, kBitFields, {0x7c00, 0x03e0, 0x001f}, 0x8000, 56},
         {{0xffff, kWhite}, {0x7fff, kBlack}, {0x8010, {0, 0, 132}}}},
        // No alpha mask: the fourth byte is padding, whatever it holds.
        {"NoAlphaMaskHeader124",
         {32, kBitFields, {0x00ff0000, 0x0000ff00, 0x000000ff}, 0, 124},
         {{0x00ffffff, kWhite}, {0x12804020, {128, 64, 32}}}},
        // Without bit fields the header's masks do not apply: 8-8-8 and padding.
        {"PlainThirtyTwoBitsHeader124",
         {32, kRgb, {}, 0xff000000, 124},
         {{0x00ffffff, kWhite}, {0x7f804020, {128, 64, 32}}}},
    };
}

// Holds no state; it exists so that both lists of cases can run through the same test body.
class BitFieldPixels : public testing::TestWithParam<Channels> {};

TEST_P(BitFieldPixels, LoadAsTheirColours) {
    const Channels& c = GetParam();
    std::vector<std::uint32_t> words;
    for (const Sample& sample : c.samples) words.push_back(sample.word);
    BmpFixture f;
    f.headerSize = c.format.headerSize;
    f.width = static_cast<std::int32_t>(words.size());
    f.height = 1;
    f.bitCount = c.format.bitCount;
    f.compression = c.format.compression;
    f.masks = c.format.masks;
    f.alphaMask = c.format.alphaMask;
    f.pixels = packRows({words}, c.format.bitCount, false);
    const auto s = load(f.build(), f.width, 1, 32);
    for (std::int32_t x = 0; x < f.width; ++x) {
        const Sample& sample = c.samples[static_cast<std::size_t>(x)];
        const Colour got = pixel32(*s, x, 0);
        EXPECT_EQ(got, sample.colour) << "word " << std::hex << sample.word << std::dec << ": got " << int{got.r} << ","
                                      << int{got.g} << "," << int{got.b};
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
