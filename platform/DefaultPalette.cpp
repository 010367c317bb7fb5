/*
 * Builds the 256 colours on first use and keeps them for the program's life; the nearest-colour
 * search scans that same table from index 0 upwards.
 */
#include "platform/DefaultPalette.h"

namespace ripple {

namespace {

Palette makePalette() {
    Palette p{};
    constexpr std::uint8_t kCubeLevels[6] = {0, 51, 102, 153, 204, 255};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[static_cast<std::size_t>(36 * r + 6 * g + b)] = {kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]};
    // 40 greys, 8 between each pair of the cube's grey levels: 51 / 9 steps apart.
    std::size_t i = 216;
    // Adding 4 before dividing by 9 rounds to nearest: band 0 gives 6, 11, 17, 23, 28, 34, 40, 45.
    // Five bands of eight fill 216..255 exactly.
    for (int band = 0; band < 5; ++band)
        for (int step = 1; step <= 8; ++step) {
            const auto v = static_cast<std::uint8_t>(band * 51 + (step * 51 + 4) / 9);
            p[i++] = {v, v, v};
        }
    return p;
}

} // namespace

const Palette& defaultPalette() {
    static const Palette palette = makePalette();
    return palette;
}

std::uint8_t nearestPaletteIndex(Colour c) {
    const Palette& p = defaultPalette();
    int best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so entry 0 is always taken
    // first.
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = int{c.r} - p[static_cast<std::size_t>(i)].r;
        const int dg = int{c.g} - p[static_cast<std::size_t>(i)].g;
        const int db = int{c.b} - p[static_cast<std::size_t>(i)].b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace ripple
