// Every PNG colour type at every bit depth, with and without transparency,
// loads to known pixel values: samples widened or narrowed to 8 bits by
// scaling (v * 255 / max, rounded), and whatever the picture declares
// transparent composited over black.

#include "LoaderTestSupport.h"
#include "PngEncoder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

namespace ripple::test {
namespace {

// ColourKey and PaletteAlpha fill the transparency chunk, with one key colour or with an alpha per
// palette entry; AlphaChannel leaves that chunk empty and carries alpha as each pixel's last
// sample.
enum class Transparency { None, ColourKey, PaletteAlpha, AlphaChannel };

struct Row {
    std::uint8_t colourType;
    std::uint8_t bitDepth;
    Transparency transparency;
    bool interlaced = false;
};

std::string nameOf(const Row& r) {
    // Indexed by colour type; PNG has no types 1 and 5, so their slots are empty. GoogleTest needs
    // the names to differ between rows: {0, 2, ColourKey, true} gives Grey2ColourKeyInterlaced.
    static const char* const kTypes[] = {"Grey", "", "Rgb", "Palette", "GreyAlpha", "", "Rgba"};
    std::string name = kTypes[r.colourType] + std::to_string(r.bitDepth);
    if (r.transparency == Transparency::ColourKey) name += "ColourKey";
    if (r.transparency == Transparency::PaletteAlpha) name += "PaletteAlpha";
    if (r.interlaced) name += "Interlaced";
    return name;
}

std::ostream& operator<<(std::ostream& os, const Row& r) { return os << nameOf(r); }

constexpr std::uint8_t kPaletteType = 3;
// Seven pixels at 1, 2 or 4 bits take 7, 14 or 28 bits, so such rows end in a partly filled byte.
// The size also reaches the interlacing passes that start at column 4 and at row 4, so no pass is
// empty.
constexpr std::uint32_t kWidth = 7;
constexpr std::uint32_t kHeight = 5;

std::uint32_t maxOf(std::uint8_t depth) { return (1u << depth) - 1; }

// Deterministic samples that reach the low bits of every depth.
std::uint16_t scrambled(std::uint32_t x, std::uint32_t y, std::uint32_t c) {
    // Unsigned arithmetic wraps modulo 2^32, which makes the result repeatable. Adding 1 to c lets
    // channel 0 contribute too, and the shifts fold high bits into the low ones that the caller's
    // mask keeps.
    std::uint32_t h = x * 2654435761u ^ y * 2246822519u ^ (c + 1) * 3266489917u;
    h ^= h >> 15;
    h *= 2246822519u;
    return static_cast<std::uint16_t>(h ^ h >> 13);
}

std::uint32_t paletteSize(std::uint8_t depth) { return depth == 8 ? 200 : 1u << depth; }

// Samples come first, since the colour key is copied from them, and the palette comes before its
// alphas, whose number depends on its size.
PngPicture pictureFor(const Row& r) {
    PngPicture p;
    p.width = kWidth;
    p.height = kHeight;
    p.colourType = r.colourType;
    p.bitDepth = r.bitDepth;
    p.interlaced = r.interlaced;
    const int channels = p.channels();
    const std::uint32_t max = maxOf(r.bitDepth);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                std::uint32_t v = scrambled(x, y, static_cast<std::uint32_t>(c)) & max;
                // At depth 8 a sample can reach 255 but the palette has 200 entries, so index 255
                // becomes 55; without this, expected() would read past the palette.
                if (r.colourType == kPaletteType) v %= paletteSize(r.bitDepth);
                const bool alpha = r.transparency == Transparency::AlphaChannel && c == channels - 1;
                if (alpha && y == 0 && x < 2) v = x == 0 ? 0 : max; // the two ends
                p.samples.push_back(static_cast<std::uint16_t>(v));
            }
    if (r.colourType == kPaletteType)
        for (std::size_t i = 0; i < paletteSize(r.bitDepth); ++i)
            p.palette.push_back({static_cast<std::uint8_t>(i * 37 + 11), static_cast<std::uint8_t>(i * 91 + 3),
                                 static_cast<std::uint8_t>(i * 53 + 200)});
    // Rounding up leaves at least one alpha: two entries give (2 + 1) / 2 = 1, so entry 0 is fully
    // transparent and entry 1 opaque.
    if (r.transparency == Transparency::PaletteAlpha) {
        // Fewer entries than the palette: the rest are opaque.
        for (std::size_t i = 0; i < (p.palette.size() + 1) / 2; ++i)
            p.transparency.push_back(static_cast<std::uint8_t>(i == 0 ? 0 : i * 71 + 5));
    }
    if (r.transparency == Transparency::ColourKey) {
        // The key is pixel (1, 1)'s colour; pixel (2, 1) differs from it in
        // the last channel only.
        const std::size_t keyAt = (kWidth + 1) * static_cast<std::size_t>(channels);
        const std::size_t nearAt = keyAt + static_cast<std::size_t>(channels);
        for (int c = 0; c < channels; ++c) {
            const std::uint16_t v = p.samples[keyAt + static_cast<std::size_t>(c)];
            // Flipping the lowest bit keeps the sample within its depth. At 16 bits the difference
            // usually disappears on narrowing to 8, so a key compared after narrowing would match
            // this pixel too.
            p.samples[nearAt + static_cast<std::size_t>(c)] = c == channels - 1 ? static_cast<std::uint16_t>(v ^ 1) : v;
            // The key takes two bytes per channel, high byte first, whatever the depth; up to 8
            // bits the high byte is 0.
            p.transparency.push_back(static_cast<std::uint8_t>(v >> 8));
            p.transparency.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return p;
}

std::uint8_t to8(std::uint32_t v, std::uint8_t depth) {
    const std::uint32_t max = maxOf(depth);
    // Adding half of max rounds to nearest: at depth 2, v = 1 gives (255 + 1) / 3 = 85. Even 65535
    // * 255 fits in 32 bits.
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

std::uint8_t overBlack(std::uint8_t c, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((c * alpha + 127) / 255);
}

// Works from the picture's own samples, without the loader. The key is compared at full depth,
// before narrowing, while alpha is narrowed to 8 bits before it is applied.
Colour expected(const PngPicture& p, const Row& r, std::uint32_t x, std::uint32_t y) {
    const auto at = [&](int c) { return p.sample(x, y, c); };
    if (r.colourType == kPaletteType) {
        const std::uint16_t i = at(0);
        const Colour c = p.palette[i];
        const std::uint8_t a = i < p.transparency.size() ? p.transparency[i] : 255;
        return {overBlack(c.r, a), overBlack(c.g, a), overBlack(c.b, a)};
    }
    const bool colour = r.colourType == 2 || r.colourType == 6;
    // A grey sample fills all three channels; in a grey and alpha picture channel 1 is alpha and
    // must not be taken for green.
    Colour c{to8(at(0), r.bitDepth), to8(at(colour ? 1 : 0), r.bitDepth), to8(at(colour ? 2 : 0), r.bitDepth)};
    if (r.transparency == Transparency::ColourKey) {
        bool keyed = true;
        for (int ch = 0; ch < p.channels(); ++ch)
            keyed = keyed && at(ch) == (p.transparency[static_cast<std::size_t>(ch) * 2] << 8 |
                                        p.transparency[static_cast<std::size_t>(ch) * 2 + 1]);
        if (keyed) return {0, 0, 0};
    }
    if (r.transparency == Transparency::AlphaChannel) {
        const std::uint8_t a = to8(at(p.channels() - 1), r.bitDepth);
        c = {overBlack(c.r, a), overBlack(c.g, a), overBlack(c.b, a)};
    }
    return c;
}

class PngColours : public testing::TestWithParam<Row> {};

TEST_P(PngColours, LoadToKnownPixelValues) {
    const Row& r = GetParam();
    const PngPicture p = pictureFor(r);
    // Loading at the picture's own size avoids any stretching, so pixels can be compared one to
    // one.
    const auto surface = load(p.encode(), kWidth, kHeight, 32);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            EXPECT_EQ(pixel32(*surface, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)),
                      expected(p, r, x, y))
                << "pixel " << x << ", " << y;
}

using Values = std::initializer_list<std::uint8_t>;

std::vector<Row> rows() {
    std::vector<Row> result;
    for (const std::uint8_t depth : Values{1, 2, 4, 8, 16})
        for (const Transparency t : {Transparency::None, Transparency::ColourKey}) result.push_back({0, depth, t});
    for (const std::uint8_t depth : Values{8, 16})
        for (const Transparency t : {Transparency::None, Transparency::ColourKey}) result.push_back({2, depth, t});
    for (const std::uint8_t depth : Values{1, 2, 4, 8})
        for (const Transparency t : {Transparency::None, Transparency::PaletteAlpha}) result.push_back({3, depth, t});
    // PNG allows no transparency chunk for these types, so alpha comes from the samples alone.
    for (const std::uint8_t type : Values{4, 6})
        for (const std::uint8_t depth : Values{8, 16}) result.push_back({type, depth, Transparency::AlphaChannel});
    // Interlaced rows are laid out pass by pass; a few cases show that the
    // passes are followed at every width of sample.
    result.push_back({0, 2, Transparency::ColourKey, true});
    result.push_back({2, 16, Transparency::ColourKey, true});
    result.push_back({3, 4, Transparency::PaletteAlpha, true});
    result.push_back({6, 16, Transparency::AlphaChannel, true});
    return result;
}

INSTANTIATE_TEST_SUITE_P(Loader, PngColours, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& param) { return nameOf(param.param); });

// The colour stored under a transparent pixel never shows, not even blended
// into its neighbours when the picture is stretched.
TEST(Transparency, LeavesNoFringeWhenFitted) {
    PngPicture p;
    p.width = 4;
    p.height = 4;
    p.colourType = 6;
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            // The left half is white but fully transparent, the right half opaque black, so the
            // right answer is black everywhere. Blending colour and alpha separately would give
            // about 128 at alpha 128 halfway between them, which shows as a grey of 64.
            const bool clear = x < 2;
            const std::uint16_t c = clear ? 255 : 0;
            p.samples.insert(p.samples.end(), {c, c, c, static_cast<std::uint16_t>(clear ? 0 : 255)});
        }
    const auto surface = load(p.encode(), 16, 16, 32);
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x) ASSERT_EQ(pixel32(*surface, x, y), (Colour{0, 0, 0})) << x << ", " << y;
}

} // namespace
} // namespace ripple::test
