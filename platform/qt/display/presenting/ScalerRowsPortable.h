#pragma once

// The portable row loops, for the portable table and for the single pixels
// that the wide loops leave at the ends of a row. Loops over whole rows,
// taking pointers and counts so that the compiler sees no member a store
// could change; plain enough to be vectorised.

#include "platform/qt/display/presenting/ScalerKernels.h"

#include <cstring>

namespace ripple::qt {

// 8-bit pixels through the palette.
inline void lookUpPlain(std::uint32_t* __restrict out, const std::uint8_t* __restrict in, const PaletteTables& palette,
                        std::size_t count) {
    const std::uint32_t* __restrict words = palette.words.data();
    for (std::size_t x = 0; x < count; ++x) out[x] = words[in[x]];
}

// (a (256 - w) + b w + 128) / 256 for each channel of two pixels: two
// channels at a time, each in its own 16 bits of the word, where the sum
// has room.
inline std::uint32_t blendWords(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256u - w;
    const std::uint32_t redBlue = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t alphaGreen = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) &
                                     0xFF00FF00u;
    return redBlue | alphaGreen;
}

// The blend across each edge of a row, pixel k with pixel k + 1, the right
// one weighing weights[k].
inline void blendAcrossPlain(std::uint32_t* __restrict out, const std::uint32_t* __restrict row,
                             const std::uint16_t* __restrict weights, std::size_t edges) {
    for (std::size_t k = 0; k < edges; ++k) out[k] = blendWords(row[k], row[k + 1], weights[k]);
}

// lookUpWithBlends from a lookup and a blend across.
template <auto lookUp, auto blendAcross>
void lookUpWithBlendsComposed(std::uint32_t* out, std::uint32_t* blends, const std::uint8_t* in,
                              const PaletteTables& palette, const std::uint16_t* weights, std::size_t count) {
    lookUp(out, in, palette, count);
    blendAcross(blends, out, weights, count - 1);
}

// Two rows blended into the screen row between them, the lower weighing w.
inline void blendDownPlain(std::uint32_t* __restrict out, const std::uint32_t* __restrict upper,
                           const std::uint32_t* __restrict lower, std::uint32_t w, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = blendWords(upper[i], lower[i], w);
}

// Each screen column takes a source pixel or the blend across the edge to
// its right: column i takes entry pick[i] & 0x7FFFFFFF of the blends if
// pick[i]'s top bit is set, else of the pixels.
inline void spreadPlain(std::uint32_t* __restrict out, const std::uint32_t* pixels, const std::uint32_t* blends,
                        const std::uint32_t* __restrict pick, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pick[i];
        const std::uint32_t* const from = (p >> 31) != 0 ? blends : pixels;
        out[i] = from[p & 0x7FFFFFFFu];
    }
}

// Below a scale of 1, a screen row sums several rows channel by channel,
// in 256ths of a level (at most 255 x 256), and is rounded at the end.
inline void weighDownPlain(std::uint16_t* __restrict sum, const std::uint8_t* __restrict row, std::uint16_t weight,
                           std::size_t bytes) {
    for (std::size_t b = 0; b < bytes; ++b) sum[b] = static_cast<std::uint16_t>(row[b] * weight);
}
inline void addDownPlain(std::uint16_t* __restrict sum, const std::uint8_t* __restrict row, std::uint16_t weight,
                         std::size_t bytes) {
    for (std::size_t b = 0; b < bytes; ++b) sum[b] = static_cast<std::uint16_t>(sum[b] + row[b] * weight);
}
inline void roundSumsPlain(std::uint8_t* __restrict out, const std::uint16_t* __restrict sum, std::size_t bytes) {
    for (std::size_t b = 0; b < bytes; ++b) out[b] = static_cast<std::uint8_t>((sum[b] + 128u) >> 8);
}

// A finished row copied to the screen. The portable rows write through the
// cache; the AVX2 ones stream past it (see ScalerBlocksAvx2.h).
inline void copyRowPlain(std::uint32_t* __restrict out, const std::uint32_t* __restrict row, std::size_t count) {
    std::memcpy(out, row, count * sizeof *out);
}

// Columns from up to to of a group, a pixel at a time.
inline void writeColumnsPlain(const RowGroup& g, std::size_t from, std::size_t to) {
    if (from >= to) return;
    spreadPlain(g.across + from, g.pixels, g.blends, g.pick + from, to - from);
    if (g.blended != nullptr) blendDownPlain(g.blended + from, g.upper + from, g.across + from, g.weight, to - from);
    for (std::size_t r = 0; r < g.copyCount; ++r) copyRowPlain(g.copies[r] + from, g.across + from, to - from);
}

// A group in separate passes: the row made across, then each screen row
// written from it.
template <auto spread, auto streamRow, auto streamBlendDown>
void writeRowsComposed(const RowGroup& g) {
    spread(g.across, g.pixels, g.blends, g.pick, g.width);
    if (g.blended != nullptr) streamBlendDown(g.blended, g.upper, g.across, g.weight, g.width);
    for (std::size_t r = 0; r < g.copyCount; ++r) streamRow(g.copies[r], g.across, g.width);
}

} // namespace ripple::qt
