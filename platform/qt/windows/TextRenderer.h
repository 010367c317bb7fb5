#pragma once

// Text on display surfaces, in the font built into the program (DejaVu Sans),
// so that it looks the same on every machine. Glyphs are rasterised without
// anti-aliasing: an 8-bit surface holds palette indexes, and a blend of two
// indexes is no colour at all. Every glyph has a one-pixel black outline, so
// that text without a background still reads on a light picture. Each glyph
// and its outline are made once and kept as runs of pixels along their rows,
// so drawing the same characters again allocates nothing and paints a run
// at a time.

#include "platform/DisplayTypes.h"
#include "platform/MemorySurface.h"

#include <QFont>

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ripple::qt {

class TextRenderer {
public:
    // The renderer of this program; the font is loaded on first use, which
    // needs the Qt application to exist.
    static TextRenderer& instance();

    // Draws one line of text whose cell's top-left corner is (x, y), clipped
    // to the surface. Transparent: only the glyphs' pixels and their outlines
    // change; otherwise the text's cell is filled with black first. The colour is the nearest
    // palette index on 8-bit surfaces, RGB565 on 16-bit and XRGB8888 on
    // 32-bit ones. The text is UTF-8.
    void draw(MemorySurface& surface, std::int32_t x, std::int32_t y, std::string_view text, Colour colour,
              bool transparent);

    QFont font() const { return font_; }
    std::int32_t lineHeight() const { return lineHeight_; }

private:
    TextRenderer();

    // A row's painted pixels from x to x + length - 1, in the mask's own
    // coordinates.
    struct Run {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t length = 0;
    };
    // Pixels of one colour around a pen position.
    struct Mask {
        std::int32_t left = 0; // from the pen position
        std::int32_t top = 0;  // from the top of the cell
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint8_t> bits; // 1 where the pixel is painted
        std::vector<Run> runs;          // the same pixels, row by row
    };
    struct Glyph {
        std::int32_t advance = 0;
        Mask ink;
        Mask outline; // the pixels next to the ink (sides and corners) that are not ink
    };

    const Glyph& glyph(char32_t c);
    Glyph rasterise(char32_t c) const;
    static Mask outlineOf(const Mask& ink);
    static std::vector<Run> runsOf(const Mask& mask);
    // Paints every glyph's mask (chosen by part) along the line.
    void paint(MemorySurface& surface, std::int32_t x, std::int32_t y, std::string_view text, Mask Glyph::*part,
               std::uint32_t value);

    QFont font_;
    std::int32_t ascent_ = 0;
    std::int32_t lineHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::array<const Glyph*, 128> asciiGlyphs_{}; // the same glyphs, found without hashing
};

} // namespace ripple::qt
