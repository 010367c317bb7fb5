/*
 * Paints the backdrop back to front on one RgbCanvas: sky and stars, sun, two ridges, city, floor
 * grid, then palms. Nothing has depth, so each layer simply covers what was painted before it, and
 * the order of the calls in paintBackdrop decides what is visible. Colours stay unrounded until
 * the finished canvas is turned into palette indices, which lets the haze blend with what is
 * already there. The stars and the city each draw from their own fixed-seed Sequence, so changing
 * one leaves the other as it was.
 */
#include "tools/painters/backdrop/BackdropScene.h"

#include "tools/painters/backdrop/RgbCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ripple::tools {

namespace {

// The first row of the floor; sky, ridges and buildings end just above it. The sun's disc spans
// rows 84 to 284, clear of it.
constexpr std::int32_t kHorizon = 300;
constexpr float kSunX = 440.0f;
constexpr float kSunY = 184.0f;
constexpr float kSunRadius = 100.0f;

// A fixed pseudo-random sequence, so that the picture never changes.
class Sequence {
public:
    // The seed must not be 0: shifts and exclusive ors would then yield 0 for ever.
    explicit Sequence(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // A whole number from low to high, both included.
    std::int32_t between(std::int32_t low, std::int32_t high) {
        // high must not be below low. between(22, 54) takes the remainder by 33, 0 to 32, and adds
        // 22. Each call uses up one number, so adding or removing a call changes everything drawn
        // later from the same sequence.
        return low + static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(high - low + 1));
    }

private:
    std::uint32_t state_;
};

struct Stop {
    float at;
    Rgb colour;
};

// Stops must be in ascending order, as the first one at or past the position ends the search. In
// the sky, row 150 lies halfway between the stops at 110 and 190, so its red is halfway from 66 to
// 160, which is 113. Positions outside the stops take the end colours.
Rgb gradient(const std::array<Stop, 5>& stops, float at) {
    if (at <= stops.front().at) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (at <= stops[i].at)
            return mix(stops[i - 1].colour, stops[i].colour, (at - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
    return stops.back().colour;
}

void paintSky(RgbCanvas& canvas) {
    static constexpr std::array<Stop, 5> kSky = {{{0, {12, 6, 52}},
                                                  {110, {66, 18, 112}},
                                                  {190, {160, 36, 128}},
                                                  {255, {236, 84, 104}},
                                                  {kHorizon, {255, 168, 76}}}};
    for (std::int32_t y = 0; y < kHorizon; ++y)
        canvas.fillRect(0, y, canvas.width(), y + 1, gradient(kSky, static_cast<float>(y)));

    Sequence random(0x5eed5);
    for (int i = 0; i < 140; ++i) {
        const std::int32_t x = random.between(0, canvas.width() - 1);
        const std::int32_t y = random.between(0, 170);
        const bool bright = random.between(0, 5) == 0;
        const Rgb white{255, 255, 255};
        // The star colours use only 204 and 255, which are exact levels of the palette cube, so
        // dithering leaves these single pixels solid.
        canvas.set(x, y, y < 120 ? white : Rgb{255, 204, 255});
        // About one star in six gets four dimmer arms. Arms that fall off the canvas are dropped
        // by set.
        if (bright) {
            canvas.set(x - 1, y, {204, 204, 255});
            canvas.set(x + 1, y, {204, 204, 255});
            canvas.set(x, y - 1, {204, 204, 255});
            canvas.set(x, y + 1, {204, 204, 255});
        }
    }
}

// Yellow at the top to rose at the bottom, cut by widening gaps below its middle.
void paintSun(RgbCanvas& canvas) {
    const Rgb top{255, 236, 96};
    const Rgb bottom{255, 60, 150};
    const auto first = static_cast<std::int32_t>(kSunY - kSunRadius);
    const auto last = static_cast<std::int32_t>(kSunY + kSunRadius);
    for (std::int32_t y = first; y <= last; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - kSunY;
        if (dy > 8.0f) {
            const float below = dy - 8.0f;
            // The pattern repeats every 16 rows, and a row inside the gap is skipped, leaving the
            // sky visible. The first gap is 2 rows deep (192 and 193); the one starting at row 272
            // is 9.
            const float band = std::fmod(below, 16.0f);
            const float gap = 2.0f + below / 12.0f;
            if (band < gap) continue;
        }
        // The last row, 284, has its centre 100.5 below the sun's centre, outside the radius. The
        // max keeps the root valid there, and the width of 0 paints nothing.
        const float halfWidth = std::sqrt(std::max(0.0f, kSunRadius * kSunRadius - dy * dy));
        const Rgb colour = mix(top, bottom, (dy + kSunRadius) / (2.0f * kSunRadius));
        canvas.fillRect(static_cast<std::int32_t>(std::lround(kSunX - halfWidth)), y,
                        static_cast<std::int32_t>(std::lround(kSunX + halfWidth)), y + 1, colour);
    }
}

// A ridge line from a few sines; everything below it down to the horizon is mountain.
void paintRidge(RgbCanvas& canvas, float base, float scale, float shift, const Rgb& colour) {
    for (std::int32_t x = 0; x < canvas.width(); ++x) {
        const float fx = static_cast<float>(x);
        const float height = scale * (std::sin(fx * 0.011f + shift) * 0.6f + std::sin(fx * 0.037f + 2 * shift) * 0.3f +
                                      std::fabs(std::sin(fx * 0.09f + shift)) * 0.25f);
        canvas.fillRect(x, static_cast<std::int32_t>(base - height), x + 1, kHorizon, colour);
    }
}

// Draws from random in a fixed order: the light colour, one number per window, then the antenna.
// The number of windows depends on the size, so a change of layout here alters every building
// after this one.
void paintBuilding(RgbCanvas& canvas, Sequence& random, std::int32_t left, std::int32_t width, std::int32_t top) {
    const Rgb wall{24, 10, 54};
    const Rgb edge{60, 30, 100};
    const std::array<Rgb, 4> lights = {{{255, 220, 90}, {255, 170, 60}, {110, 230, 255}, {255, 110, 200}}};
    canvas.fillRect(left, top, left + width, kHorizon, wall);
    canvas.fillRect(left, top, left + 1, kHorizon, edge); // a lit edge keeps neighbours apart
    const Rgb light = lights[static_cast<std::size_t>(random.between(0, 3))];
    for (std::int32_t y = top + 5; y + 4 < kHorizon - 2; y += 8)
        for (std::int32_t x = left + 4; x + 3 <= left + width - 3; x += 6)
            if (random.between(0, 9) < 6) canvas.fillRect(x, y, x + 3, y + 4, light);
    if (random.between(0, 2) == 0) { // an antenna with a red beacon
        const std::int32_t ax = left + width / 2;
        const std::int32_t height = random.between(12, 30);
        canvas.fillRect(ax, top - height, ax + 1, top, edge);
        // A 3 by 3 square centred on the mast, covering the mast's top row.
        canvas.fillRect(ax - 1, top - height - 2, ax + 2, top - height + 1, {255, 40, 40});
    }
}

void paintCity(RgbCanvas& canvas) {
    Sequence random(0xc17c);
    // Tall towers on the left, a lower district under the sun, tall again at the right edge.
    for (std::int32_t x = -6; x < canvas.width();) {
        const std::int32_t width = random.between(22, 54);
        // The sun spans columns 340 to 540. Any building reaching into 330 to 560 gets a top at
        // row 246 or lower, so only the sun's lowest part is hidden.
        const bool underSun = x + width > 330 && x < 560;
        const std::int32_t top = underSun ? random.between(246, 272) : random.between(110, 230);
        paintBuilding(canvas, random, x, width, top);
        x += width + random.between(0, 4);
    }
}

void paintFloor(RgbCanvas& canvas) {
    const Rgb ground{30, 0, 60};
    const Rgb glow{204, 51, 204};
    const Rgb line{255, 102, 255};
    canvas.fillRect(0, kHorizon, canvas.width(), canvas.height(), ground);
    canvas.fillRect(0, kHorizon, canvas.width(), kHorizon + 2, {255, 170, 80});
    // Rows of the grid: equal steps in depth, closer together towards the horizon.
    const float depth = static_cast<float>(canvas.height() - kHorizon);
    for (int z = 1; z < 24; ++z) {
        // The distance below the horizon shrinks as one over the depth: z = 1 gives row 480, the
        // bottom edge, z = 7 gives 390 and z = 23 about 339.
        const float y = static_cast<float>(kHorizon) + depth * 6.0f / (static_cast<float>(z) + 5.0f);
        canvas.line(0, y, static_cast<float>(canvas.width()), y, z < 8 ? 3.0f : 1.0f, z < 8 ? glow : line);
    }
    // Lines that run into the distance, all meeting at one point on the horizon.
    const float vanishX = 320.0f;
    for (int k = -16; k <= 16; ++k) {
        // Neighbouring lines are 2 apart at row 302 and 64 apart at the bottom. k = 5 ends at
        // column 640, the right edge; k = 16 runs to 1344 and is clipped where it leaves the
        // canvas.
        const float bottomX = vanishX + static_cast<float>(k) * 64.0f;
        canvas.line(vanishX + static_cast<float>(k) * 2.0f, static_cast<float>(kHorizon + 2), bottomX,
                    static_cast<float>(canvas.height()), 2.0f, line);
    }
    // Haze over the far end of the grid, where its lines crowd together.
    const Rgb haze{120, 30, 120};
    constexpr std::int32_t kHazeDepth = 56;
    for (std::int32_t y = kHorizon + 2; y < kHorizon + kHazeDepth; ++y) {
        // t * t is the share of the grid that shows through: almost none at row 302, a quarter at
        // row 328 and nearly all at row 355. This reads the canvas back, so it has to follow the
        // grid lines.
        const float t = static_cast<float>(y - kHorizon) / static_cast<float>(kHazeDepth);
        for (std::int32_t x = 0; x < canvas.width(); ++x) canvas.set(x, y, mix(haze, canvas.at(x, y), t * t));
    }
}

// A leaning trunk made of stacked segments and a crown of drooping fronds.
void paintPalm(RgbCanvas& canvas, float baseX, float lean, float height) {
    const Rgb dark{0, 0, 0};
    const float baseY = static_cast<float>(canvas.height());
    float x = baseX;
    float y = baseY;
    const int segments = 14;
    for (int i = 0; i < segments; ++i) {
        const float t = static_cast<float>(i + 1) / static_cast<float>(segments);
        // The lean grows with the square of the height, so the trunk leaves the ground upright and
        // bends towards the top. With base 40, lean 50 and height 330 it ends at (90, 150).
        const float nx = baseX + lean * t * t;
        const float ny = baseY - height * t;
        canvas.line(x, y, nx, ny, 14.0f - 6.0f * t, dark);
        x = nx;
        y = ny;
    }
    // x and y now hold the top of the trunk, where every frond starts. The fronds are about 45
    // degrees apart, with reaches of 70, 84 and 98 in turn.
    for (int f = 0; f < 8; ++f) {
        const float angle = static_cast<float>(f) * 0.785f + 0.3f;
        const float reach = 70.0f + static_cast<float>(f % 3) * 14.0f;
        float px = x;
        float py = y;
        for (int s = 1; s <= 12; ++s) {
            const float t = static_cast<float>(s) / 12.0f;
            const float qx = x + std::cos(angle) * reach * t;
            // Rows count downwards, so subtracting the sine raises the frond, while the squared
            // term pulls its end down by 40. The first frond ends about 67 right of the crown and
            // 29 below it.
            const float qy = y - std::sin(angle) * reach * t * 0.55f + 40.0f * t * t;
            canvas.line(px, py, qx, qy, 7.0f * (1.0f - t) + 1.5f, dark);
            px = qx;
            py = qy;
        }
    }
}

} // namespace

// The palms come last, so they stand in front of the floor and are not dimmed by its haze.
OwnedByteGrid paintBackdrop() {
    RgbCanvas canvas(kBackdropWidth, kBackdropHeight);
    paintSky(canvas);
    paintSun(canvas);
    paintRidge(canvas, 256.0f, 40.0f, 0.7f, {102, 40, 140});
    paintRidge(canvas, 276.0f, 26.0f, 2.9f, {64, 16, 100});
    paintCity(canvas);
    paintFloor(canvas);
    paintPalm(canvas, 40.0f, 50.0f, 330.0f);
    paintPalm(canvas, 610.0f, -40.0f, 280.0f);
    return canvas.toPaletteIndices();
}

} // namespace ripple::tools
