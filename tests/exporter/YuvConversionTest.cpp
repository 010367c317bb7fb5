// The video's levels: flat colours through the conversion, compared with
// BT.709's studio-range values worked out by hand, rounded to the nearest
// level. A conversion that truncates is off by one on most of them.

#include "exporter/YuvConversion.h"
#include "platform/DefaultPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace ripple::test {
namespace {

struct Levels {
    int y, u, v;
    friend bool operator==(const Levels&, const Levels&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Levels& l) {
        return os << "Y " << l.y << " U " << l.u << " V " << l.v;
    }
};

struct FlatColour {
    const char* name;
    Colour colour;
    // Y = 16 + 219 (0.2126 R + 0.7152 G + 0.0722 B) / 255,
    // U = 128 + 224 (B / 255 - Y') / 1.8556, V = 128 + 224 (R / 255 - Y') / 1.5748,
    // with Y' = (0.2126 R + 0.7152 G + 0.0722 B) / 255.
    Levels expected;
    friend void PrintTo(const FlatColour& c, std::ostream* os) { *os << c.name; }
};

// The planes of a 4x2 frame: two 2x2 blocks, so each chroma plane has two samples.
struct Planes {
    std::array<std::uint8_t, 8> y{};
    std::array<std::uint8_t, 2> u{};
    std::array<std::uint8_t, 2> v{};
    exporter::YuvPlanes view() { return {y.data(), 4, u.data(), 2, v.data(), 2}; }
};

void expectFlat(const Planes& planes, const Levels& expected) {
    for (const std::uint8_t y : planes.y) EXPECT_EQ(y, expected.y);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ((Levels{expected.y, planes.u[i], planes.v[i]}), expected) << "sample " << i;
    }
}

class YuvConversion : public testing::TestWithParam<FlatColour> {};

TEST_P(YuvConversion, FlatScreenColourGivesTheRoundedLevels) {
    const Colour c = GetParam().colour;
    const std::uint32_t word = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    std::array<std::uint32_t, 8> words{};
    words.fill(word);
    Planes planes;
    exporter::convertToYuv420({4, 2, 16, reinterpret_cast<const std::uint8_t*>(words.data()), false}, planes.view());
    expectFlat(planes, GetParam().expected);
}

TEST_P(YuvConversion, FlatPaletteColourGivesTheRoundedLevels) {
    const Palette& palette = defaultPalette();
    const auto entry = std::find(palette.begin(), palette.end(), GetParam().colour);
    ASSERT_NE(entry, palette.end()) << "a colour of the default palette";
    std::array<std::uint8_t, 8> indices{};
    indices.fill(static_cast<std::uint8_t>(entry - palette.begin()));
    Planes planes;
    exporter::convertToYuv420({4, 2, 4, indices.data(), true}, planes.view());
    expectFlat(planes, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Colours, YuvConversion,
                         testing::Values(FlatColour{"White", {255, 255, 255}, {235, 128, 128}}, // 235, 128, 128 exactly
                                         FlatColour{"Black", {0, 0, 0}, {16, 128, 128}},
                                         FlatColour{"Grey153", {153, 153, 153}, {147, 128, 128}}, // Y 147.40
                                         FlatColour{"Red", {255, 0, 0}, {63, 102, 240}},          // 62.56, 102.34, 240
                                         FlatColour{"Blue", {0, 0, 255}, {32, 240, 118}},         // 31.81, 240, 117.73
                                         FlatColour{"Slate", {51, 102, 153}, {97, 156, 104}},  // 97.45, 155.53, 103.55
                                         FlatColour{"Sand", {255, 204, 102}, {194, 78, 155}}), // 194.19, 78.07, 154.51
                         [](const testing::TestParamInfo<FlatColour>& param) { return std::string(param.param.name); });

// Mid grey is no palette colour: 16 + 219 x 128 / 255 = 125.93.
TEST(YuvConversion, MidGreyRoundsUp) {
    std::array<std::uint32_t, 8> words{};
    words.fill(0xFF808080u);
    Planes planes;
    exporter::convertToYuv420({4, 2, 16, reinterpret_cast<const std::uint8_t*>(words.data()), false}, planes.view());
    expectFlat(planes, {126, 128, 128});
}

// Each colour sample is the average of the four pixels under it: white and
// black half and half is a grey's, with no colour.
TEST(YuvConversion, ChromaIsTheAverageOfItsFourPixels) {
    const std::array<std::uint32_t, 8> words{0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u, 0xFFFF0000u,
                                             0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFF0000u};
    Planes planes;
    exporter::convertToYuv420({4, 2, 16, reinterpret_cast<const std::uint8_t*>(words.data()), false}, planes.view());
    EXPECT_EQ((std::array<std::uint8_t, 8>{235, 16, 63, 63, 16, 235, 63, 63}), planes.y);
    EXPECT_EQ((Levels{0, planes.u[0], planes.v[0]}), (Levels{0, 128, 128}));
    EXPECT_EQ((Levels{0, planes.u[1], planes.v[1]}), (Levels{0, 102, 240}));
}

} // namespace
} // namespace ripple::test
