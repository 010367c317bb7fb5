#pragma once

// A small painting surface in full colour for the backdrop generator, with the
// few shapes the scene needs, and the reduction of the result to the display's
// fixed palette.

#include "platform/ByteGrid.h"

#include <cstdint>
#include <vector>

namespace ripple::tools {

struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;
};

// a + (b - a) * t.
Rgb mix(const Rgb& a, const Rgb& b, float t);

class RgbCanvas {
public:
    RgbCanvas(std::int32_t width, std::int32_t height);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Every shape is clipped to the canvas and has hard edges: the palette has
    // too few colours for smooth ones.
    void set(std::int32_t x, std::int32_t y, const Rgb& colour);
    // Black outside the canvas.
    Rgb at(std::int32_t x, std::int32_t y) const;
    void fillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, const Rgb& colour);
    void fillDisc(float cx, float cy, float radius, const Rgb& colour);
    // A line of the given thickness, stamped as discs along its length.
    void line(float x0, float y0, float x1, float y1, float thickness, const Rgb& colour);

    // Reduces to palette indices of the 6x6x6 cube with an 8x8 ordered
    // dither: a colour that lies on the cube's levels stays exact, and a
    // gradient between levels becomes a fine regular pattern, not bands.
    OwnedByteGrid toPaletteIndices() const;

private:
    std::int32_t width_;
    std::int32_t height_;
    std::vector<Rgb> pixels_;
};

} // namespace ripple::tools
