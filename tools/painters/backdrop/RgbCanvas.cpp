/*
 * A canvas of unrounded colours, with simple shapes that overwrite what lies beneath them, and a
 * last step that dithers it to palette indices. line is built from fillDisc, and both fillDisc and
 * fillRect write through set, which ignores positions outside the canvas, so shapes may run over
 * any edge. toPaletteIndices leaves the canvas unchanged and picks one of 216 cube colours for
 * each pixel.
 */
#include "tools/painters/backdrop/RgbCanvas.h"

#include "platform/DefaultPalette.h"

#include <algorithm>
#include <cmath>

namespace ripple::tools {

namespace {

// The cube's levels are 0, 51, ..., 255 on every channel.
constexpr float kLevelStep = 51.0f;

// Bayer threshold for (x, y), strictly inside 0..1.
float bayerThreshold(std::int32_t x, std::int32_t y) {
    // Holds each number from 0 to 63 once, so the thresholds are evenly spread from 0.5/64 to
    // 63.5/64. The pattern repeats every 8 pixels both ways.
    static constexpr int kBayer8[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                          {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                          {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                          {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    return (static_cast<float>(kBayer8[y & 7][x & 7]) + 0.5f) / 64.0f;
}

// Rounds up where the fraction exceeds the threshold. A value of 76.5 is 1.5 steps, so half the
// cells of a tile get level 2 (102) and half level 1 (51), which average 76.5. An exact level such
// as 204 has no fraction and stays even. Values outside 0 to 255 are clamped first.
int ditheredLevel(float value, float threshold) {
    const float scaled = std::clamp(value, 0.0f, 255.0f) / kLevelStep;
    const float base = std::floor(scaled);
    const int level = static_cast<int>(base) + (scaled - base > threshold ? 1 : 0);
    return std::min(level, 5);
}

// The palette entry of each cube colour, found through the palette itself
// rather than assuming where the cube sits in it.
struct CubeIndices {
    std::uint8_t index[6][6][6];
    CubeIndices() {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    index[r][g][b] =
                        nearestPaletteIndex({static_cast<std::uint8_t>(51 * r), static_cast<std::uint8_t>(51 * g),
                                             static_cast<std::uint8_t>(51 * b)});
    }
};

} // namespace

// t = 0 gives a and t = 1 gives b. t is not clamped, so a value outside that range goes past the
// end colours.
Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

RgbCanvas::RgbCanvas(std::int32_t width, std::int32_t height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

void RgbCanvas::set(std::int32_t x, std::int32_t y, const Rgb& colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = colour;
}

// Outside the canvas this gives a default Rgb instead of reading past the pixels.
Rgb RgbCanvas::at(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

// right and bottom are excluded, so left + 1 and top + 1 make a single pixel. An empty or reversed
// range paints nothing.
void RgbCanvas::fillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                         const Rgb& colour) {
    for (std::int32_t y = std::max(top, 0); y < std::min(bottom, height_); ++y)
        for (std::int32_t x = std::max(left, 0); x < std::min(right, width_); ++x) set(x, y, colour);
}

void RgbCanvas::fillDisc(float cx, float cy, float radius, const Rgb& colour) {
    const auto top = static_cast<std::int32_t>(std::floor(cy - radius));
    const auto bottom = static_cast<std::int32_t>(std::ceil(cy + radius));
    const auto left = static_cast<std::int32_t>(std::floor(cx - radius));
    const auto right = static_cast<std::int32_t>(std::ceil(cx + radius));
    for (std::int32_t y = top; y <= bottom; ++y)
        for (std::int32_t x = left; x <= right; ++x) {
            // A pixel belongs to the disc when its centre, half a pixel in from its corner, lies
            // within the radius. A small disc can therefore miss every centre and paint nothing.
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) set(x, y, colour);
        }
}

void RgbCanvas::line(float x0, float y0, float x1, float y1, float thickness, const Rgb& colour) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    // Discs are at most half a pixel apart, which keeps thin lines from breaking up. The minimum
    // of 1 avoids dividing by zero when both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 2.0f)));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        fillDisc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2.0f, colour);
    }
}

OwnedByteGrid RgbCanvas::toPaletteIndices() const {
    // Built on the first call and kept, so the palette is searched 216 times in all and not once
    // per pixel.
    static const CubeIndices cube;
    OwnedByteGrid out(width_, height_);
    for (std::int32_t y = 0; y < height_; ++y)
        for (std::int32_t x = 0; x < width_; ++x) {
            const Rgb& c =
                pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
            // One threshold serves all three channels, so a grey, with its channels equal, stays
            // grey after dithering.
            const float t = bayerThreshold(x, y);
            out(x, y) = cube.index[ditheredLevel(c.r, t)][ditheredLevel(c.g, t)][ditheredLevel(c.b, t)];
        }
    return out;
}

} // namespace ripple::tools
