// The AVX2 rows: eight pixels at a time, the screen's rows streamed past the
// cache.

#include "platform/qt/display/presenting/ScalerBlocksAvx2.h"
#include "platform/qt/display/presenting/ScalerRowsPortable.h"

#include <cstring>

namespace ripple::qt {

#if defined(RIPPLE_SCALER_AVX2)

namespace {

// Eight lookups at a time, each loaded into its place in a vector: quicker
// than the processor's own gather, and one store for the eight.
RIPPLE_SCALER_AVX2 inline __m128i lookUpFour(std::uint32_t indexes, const std::uint32_t* palette) {
    __m128i v = _mm_cvtsi32_si128(static_cast<int>(palette[indexes & 0xFF]));
    v = _mm_insert_epi32(v, static_cast<int>(palette[(indexes >> 8) & 0xFF]), 1);
    v = _mm_insert_epi32(v, static_cast<int>(palette[(indexes >> 16) & 0xFF]), 2);
    return _mm_insert_epi32(v, static_cast<int>(palette[indexes >> 24]), 3);
}

} // namespace

RIPPLE_SCALER_AVX2 inline __m256i lookUpEight(const std::uint8_t* in, const std::uint32_t* palette) {
    std::uint32_t low, high;
    std::memcpy(&low, in, 4);
    std::memcpy(&high, in + 4, 4);
    return _mm256_set_m128i(lookUpFour(high, palette), lookUpFour(low, palette));
}

RIPPLE_SCALER_AVX2 void lookUpAvx2(std::uint32_t* out, const std::uint8_t* in, const PaletteTables& tables,
                                   std::size_t count) {
    const std::uint32_t* const palette = tables.words.data();
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) storeEight(out + x, lookUpEight(in + x, palette));
    lookUpPlain(out + x, in + x, tables, count - x);
}

namespace {

// The byte pairs of the eight edges from weights on, for blendEight: each
// edge's pair for its four channels, from the eight weights in both lanes.
struct EdgePairs {
    __m256i low, high;
};

RIPPLE_SCALER_AVX2 inline EdgePairs edgePairs(const std::uint16_t* weights) {
    const __m256i lowEdges = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, //
                                              8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i highEdges = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, //
                                               12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i pairs =
        weightPairs(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights))));
    return {_mm256_shuffle_epi8(pairs, lowEdges), _mm256_shuffle_epi8(pairs, highEdges)};
}

RIPPLE_SCALER_AVX2 void blendAcrossAvx2(std::uint32_t* out, const std::uint32_t* row, const std::uint16_t* weights,
                                        std::size_t edges) {
    std::size_t k = 0;
    for (; k + 8 <= edges; k += 8) {
        const EdgePairs pairs = edgePairs(weights + k);
        storeEight(out + k, blendEight(loadEight(row + k), loadEight(row + k + 1), pairs.low, pairs.high));
    }
    blendAcrossPlain(out + k, row + k, weights + k, edges - k);
}

// lookUpAvx2 and blendAcrossAvx2 in one pass: each block of eight pixels is
// blended with its right-hand neighbours while it is still in a register,
// those being the block moved down by one and the next block's first pixel.
// (The row is read no further than its last pixel.)
RIPPLE_SCALER_AVX2 void lookUpWithBlendsAvx2(std::uint32_t* out, std::uint32_t* blends, const std::uint8_t* in,
                                             const PaletteTables& tables, const std::uint16_t* weights,
                                             std::size_t count) {
    const std::uint32_t* const palette = tables.words.data();
    const __m256i down = _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 0);
    std::size_t x = 0;
    if (count >= 16) {
        __m256i here = lookUpEight(in, palette);
        for (; x + 16 <= count; x += 8) {
            const __m256i next = lookUpEight(in + x + 8, palette);
            storeEight(out + x, here);
            const __m256i right = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(here, down),
                                                     _mm256_permutevar8x32_epi32(next, down), 0x80);
            const EdgePairs pairs = edgePairs(weights + x);
            storeEight(blends + x, blendEight(here, right, pairs.low, pairs.high));
            here = next;
        }
    }
    lookUpPlain(out + x, in + x, tables, count - x);
    blendAcrossPlain(blends + x, out + x, weights + x, count - 1 - x);
}

RIPPLE_SCALER_AVX2 void blendDownAvx2(std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower,
                                      std::uint32_t w, std::size_t count) {
    const __m256i pairs = weightPairs(_mm256_set1_epi16(static_cast<short>(w)));
    std::size_t i = pixelsBeforeAligned(out, count);
    blendDownPlain(out, upper, lower, w, i);
    for (; i + 8 <= count; i += 8)
        streamEight(out + i, blendEight(loadEight(upper + i), loadEight(lower + i), pairs, pairs));
    blendDownPlain(out + i, upper + i, lower + i, w, count - i);
}

RIPPLE_SCALER_AVX2 void streamRowAvx2(std::uint32_t* out, const std::uint32_t* row, std::size_t count) {
    std::size_t i = pixelsBeforeAligned(out, count);
    copyRowPlain(out, row, i);
    for (; i + 8 <= count; i += 8) streamEight(out + i, loadEight(row + i));
    copyRowPlain(out + i, row + i, count - i);
}

// Eight columns from pick on: both candidates permuted into place from the
// eight pixels starting at the first column's (the columns move on by one
// source pixel at most, and the permutation reads only the low three bits
// of each lane), and the top bit picks one.
RIPPLE_SCALER_AVX2 inline __m256i spreadEight(const std::uint32_t* pixels, const std::uint32_t* blends,
                                              const std::uint32_t* pick) {
    const std::uint32_t first = pick[0] & 0x7FFFFFFFu;
    const __m256i lanes = _mm256_sub_epi32(loadEight(pick), _mm256_set1_epi32(static_cast<int>(first)));
    const __m256i p = _mm256_permutevar8x32_epi32(loadEight(pixels + first), lanes);
    const __m256i e = _mm256_permutevar8x32_epi32(loadEight(blends + first), lanes);
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(p), _mm256_castsi256_ps(e), _mm256_castsi256_ps(lanes)));
}

RIPPLE_SCALER_AVX2 void spreadAvx2(std::uint32_t* out, const std::uint32_t* pixels, const std::uint32_t* blends,
                                   const std::uint32_t* pick, std::size_t count) {
    std::size_t i = pixelsBeforeAligned(out, count);
    spreadPlain(out, pixels, blends, pick, i);
    for (; i + 8 <= count; i += 8) storeEight(out + i, spreadEight(pixels, blends, pick + i));
    spreadPlain(out + i, pixels, blends, pick + i, count - i);
}

// writeRowsComposed in one pass over the columns, as the AVX-512 rows do
// it: each block of sixteen columns, a whole 64-byte line of every row, is
// spread once, in two registers, and streamed from there to every screen
// row of the group, blended with the row above where a row crosses the
// edge, the line's two halves one after the other. The arithmetic then
// runs while earlier lines are on their way to memory, and no private row
// is read back.
RIPPLE_SCALER_AVX2 void writeRowsAvx2(const RowGroup& g) {
    const std::optional<std::size_t> head = writeHeadBeforeWholeLines(g);
    if (!head) return writeRowsComposed<spreadAvx2, streamRowAvx2, blendDownAvx2>(g);
    // A copy, whose pointers the stores to the screen cannot change: through
    // g the compiler would read every pointer again for every block.
    const RowGroup rows = g;
    const __m256i pairs = weightPairs(_mm256_set1_epi16(static_cast<short>(g.weight)));
    std::size_t i = *head;
    for (; i + 16 <= rows.width; i += 16) {
        const __m256i left = spreadEight(rows.pixels, rows.blends, rows.pick + i);
        const __m256i right = spreadEight(rows.pixels, rows.blends, rows.pick + i + 8);
        storeEight(rows.across + i, left);
        storeEight(rows.across + i + 8, right);
        if (rows.blended != nullptr) {
            streamEight(rows.blended + i, blendEight(loadEight(rows.upper + i), left, pairs, pairs));
            streamEight(rows.blended + i + 8, blendEight(loadEight(rows.upper + i + 8), right, pairs, pairs));
        }
        for (std::size_t r = 0; r < rows.copyCount; ++r) {
            streamEight(rows.copies[r] + i, left);
            streamEight(rows.copies[r] + i + 8, right);
        }
    }
    writeColumnsPlain(g, i, rows.width);
}

RIPPLE_SCALER_AVX2 void weighDownAvx2(std::uint16_t* sum, const std::uint8_t* row, std::uint16_t weight,
                                      std::size_t bytes) {
    weighDownPlain(sum, row, weight, bytes);
}
RIPPLE_SCALER_AVX2 void addDownAvx2(std::uint16_t* sum, const std::uint8_t* row, std::uint16_t weight,
                                    std::size_t bytes) {
    addDownPlain(sum, row, weight, bytes);
}
RIPPLE_SCALER_AVX2 void roundSumsAvx2(std::uint8_t* out, const std::uint16_t* sum, std::size_t bytes) {
    roundSumsPlain(out, sum, bytes);
}

} // namespace

const ScalerKernels* avx2Kernels() {
    static const ScalerKernels avx2{lookUpAvx2,  lookUpWithBlendsAvx2, blendAcrossAvx2, spreadAvx2,    weighDownAvx2,
                                    addDownAvx2, roundSumsAvx2,        streamRowAvx2,   blendDownAvx2, writeRowsAvx2};
    return &avx2;
}

#else

const ScalerKernels* avx2Kernels() { return nullptr; }

#endif

} // namespace ripple::qt
