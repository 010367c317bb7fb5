#include "platform/qt/display/presenting/FrameScaler.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define RIPPLE_SCALER_AVX2 __attribute__((target("avx2")))
#define RIPPLE_SCALER_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))
#endif

namespace ripple::qt {

namespace {

// The default palette in the forms that the lookups read: whole words, and
// each channel's 256 levels on their own, for lookups that pick bytes.
struct PaletteTables {
    std::array<std::uint32_t, 256> words;
    alignas(64) std::array<std::array<std::uint8_t, 256>, 3> levels; // blue, green, red
};

PaletteTables makePaletteTables() {
    PaletteTables tables{};
    const Palette& p = defaultPalette();
    for (std::size_t i = 0; i < tables.words.size(); ++i) {
        tables.words[i] = 0xFF000000u | std::uint32_t{p[i].r} << 16 | std::uint32_t{p[i].g} << 8 |
                          std::uint32_t{p[i].b};
        tables.levels[0][i] = p[i].b;
        tables.levels[1][i] = p[i].g;
        tables.levels[2][i] = p[i].r;
    }
    return tables;
}

const PaletteTables& paletteTables() {
    static const PaletteTables tables = makePaletteTables();
    return tables;
}

// RGB565 to 0xFFRRGGBB, widening each channel by repeating its top bits so
// that full intensity stays full (31 -> 255, 63 -> 255).
inline std::uint32_t wordFrom565(std::uint16_t v) {
    const std::uint32_t r = (v >> 11) & 31u, g = (v >> 5) & 63u, b = v & 31u;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// --- Row kernels -------------------------------------------------------------
//
// Loops over whole rows, taking pointers and counts so that the compiler
// sees no member a store could change. The portable ones are plain enough to
// be vectorised; the AVX2 ones do by hand what the compiler does not find.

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
// cache; the AVX2 ones stream past it (see streamEight).
inline void copyRowPlain(std::uint32_t* __restrict out, const std::uint32_t* __restrict row, std::size_t count) {
    std::memcpy(out, row, count * sizeof *out);
}

// The screen rows that end on one source row, when the picture is enlarged
// across: the source row made across (into across, kept for the rows below
// that blend with it) from its pixels and the blends across its edges; the
// one screen row across the edge above it, if any, blended from the row
// above made across before (upper) and this one, weighing weight; and the
// screen rows that are copies of it.
struct RowGroup {
    std::uint32_t* across;
    const std::uint32_t* pixels;
    const std::uint32_t* blends;
    const std::uint32_t* pick;
    std::size_t width;
    std::uint32_t* blended; // null when no row crosses the edge above
    const std::uint32_t* upper;
    std::uint32_t weight;
    std::uint32_t* const* copies;
    std::size_t copyCount;
};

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

// Makes the streamed rows visible to whoever reads the picture next.
inline void finishStreaming() {
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

#if defined(RIPPLE_SCALER_AVX2)

// Eight lookups at a time, each loaded into its place in a vector: quicker
// than the processor's own gather, and one store for the eight.
RIPPLE_SCALER_AVX2 inline __m128i lookUpFour(std::uint32_t indexes, const std::uint32_t* palette) {
    __m128i v = _mm_cvtsi32_si128(static_cast<int>(palette[indexes & 0xFF]));
    v = _mm_insert_epi32(v, static_cast<int>(palette[(indexes >> 8) & 0xFF]), 1);
    v = _mm_insert_epi32(v, static_cast<int>(palette[(indexes >> 16) & 0xFF]), 2);
    return _mm_insert_epi32(v, static_cast<int>(palette[indexes >> 24]), 3);
}

RIPPLE_SCALER_AVX2 void lookUpAvx2(std::uint32_t* out, const std::uint8_t* in, const PaletteTables& tables,
                                   std::size_t count) {
    const std::uint32_t* const palette = tables.words.data();
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        std::uint32_t low, high;
        std::memcpy(&low, in + x, 4);
        std::memcpy(&high, in + x + 4, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_set_m128i(lookUpFour(high, palette), lookUpFour(low, palette)));
    }
    lookUpPlain(out + x, in + x, tables, count - x);
}

// Sixty-four lookups at a time, a channel at a time: each channel's 256
// levels fill four registers, and a byte permutation picks from two of them
// by the low seven bits of each index, the top bit choosing between the two
// halves. Unpacking the three channels and a constant alpha into words
// works within 16-byte lanes, so the indexes are first put in the order
// that the unpacking puts back: output word 16 q + 4 l + r comes from lane
// l, group q, place r.
struct UnpackedOrder {
    alignas(64) std::array<std::uint8_t, 64> bytes{};
    constexpr UnpackedOrder() {
        for (std::size_t l = 0; l < 4; ++l)
            for (std::size_t q = 0; q < 4; ++q)
                for (std::size_t r = 0; r < 4; ++r)
                    bytes[16 * l + 4 * q + r] = static_cast<std::uint8_t>(16 * q + 4 * l + r);
    }
};
constexpr UnpackedOrder kUnpackedOrder;

// One channel's 256 levels in four registers.
struct ChannelLevels {
    __m512i quarter[4];
};

RIPPLE_SCALER_AVX512 inline ChannelLevels channelLevels(const std::array<std::uint8_t, 256>& levels) {
    ChannelLevels c;
    for (std::size_t q = 0; q < 4; ++q) c.quarter[q] = _mm512_load_si512(levels.data() + 64 * q);
    return c;
}

RIPPLE_SCALER_AVX512 inline __m512i pickLevels(const ChannelLevels& c, __m512i indexes, __mmask64 upperHalf) {
    return _mm512_mask_blend_epi8(upperHalf, _mm512_permutex2var_epi8(c.quarter[0], indexes, c.quarter[1]),
                                  _mm512_permutex2var_epi8(c.quarter[2], indexes, c.quarter[3]));
}

RIPPLE_SCALER_AVX512 void lookUpAvx512(std::uint32_t* out, const std::uint8_t* in, const PaletteTables& tables,
                                       std::size_t count) {
    const ChannelLevels blues = channelLevels(tables.levels[0]);
    const ChannelLevels greens = channelLevels(tables.levels[1]);
    const ChannelLevels reds = channelLevels(tables.levels[2]);
    const __m512i order = _mm512_load_si512(kUnpackedOrder.bytes.data());
    const __m512i opaque = _mm512_set1_epi8(static_cast<char>(0xFF));
    std::size_t x = 0;
    for (; x + 64 <= count; x += 64) {
        // (The zero-masked form: g++ 12 finds an uninitialised operand in the plain one's header.)
        const __m512i indexes = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, order, _mm512_loadu_si512(in + x));
        const __mmask64 upperHalf = _mm512_movepi8_mask(indexes);
        const __m512i blue = pickLevels(blues, indexes, upperHalf);
        const __m512i green = pickLevels(greens, indexes, upperHalf);
        const __m512i red = pickLevels(reds, indexes, upperHalf);
        const __m512i blueGreenLow = _mm512_unpacklo_epi8(blue, green);
        const __m512i blueGreenHigh = _mm512_unpackhi_epi8(blue, green);
        const __m512i redAlphaLow = _mm512_unpacklo_epi8(red, opaque);
        const __m512i redAlphaHigh = _mm512_unpackhi_epi8(red, opaque);
        _mm512_storeu_si512(out + x, _mm512_unpacklo_epi16(blueGreenLow, redAlphaLow));
        _mm512_storeu_si512(out + x + 16, _mm512_unpackhi_epi16(blueGreenLow, redAlphaLow));
        _mm512_storeu_si512(out + x + 32, _mm512_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
        _mm512_storeu_si512(out + x + 48, _mm512_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
    }
    lookUpAvx2(out + x, in + x, tables, count - x);
}

// blendWords for eight pixels in one multiply-and-add of byte pairs, which
// takes unsigned weights and signed levels: with each level moved down by
// 128, a (256 - w) + b w comes out 32768 short, within 16 signed bits, and
// (256 - w, w) fit a byte each for w from 1 to 255. (Where w is 0 the pair
// wraps to (0, 0); no column takes such a blend.) pairsLow and pairsHigh
// hold each channel's pair for the pixels that unpacking puts in the low
// and the high half of each 128-bit lane: 0, 1, 4, 5 and 2, 3, 6, 7.
RIPPLE_SCALER_AVX2 inline __m256i blendEight(__m256i a, __m256i b, __m256i pairsLow, __m256i pairsHigh) {
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i restore = _mm256_set1_epi16(static_cast<short>(32768 + 128)); // and half a level, to round
    a = _mm256_xor_si256(a, flip);
    b = _mm256_xor_si256(b, flip);
    const __m256i low = _mm256_maddubs_epi16(pairsLow, _mm256_unpacklo_epi8(a, b));
    const __m256i high = _mm256_maddubs_epi16(pairsHigh, _mm256_unpackhi_epi8(a, b));
    return _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(low, restore), 8),
                               _mm256_srli_epi16(_mm256_add_epi16(high, restore), 8));
}

// The byte pairs (256 - w, w) for weights of 1 to 255 in 16 bits.
RIPPLE_SCALER_AVX2 inline __m256i weightPairs(__m256i w) {
    return _mm256_or_si256(_mm256_sub_epi8(_mm256_setzero_si256(), w), _mm256_slli_epi16(w, 8));
}

RIPPLE_SCALER_AVX2 inline __m256i loadEight(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
RIPPLE_SCALER_AVX2 inline void storeEight(std::uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

RIPPLE_SCALER_AVX2 void blendAcrossAvx2(std::uint32_t* out, const std::uint32_t* row, const std::uint16_t* weights,
                                        std::size_t edges) {
    // Each edge's pair for its four channels, from the eight edges' weights
    // in both lanes.
    const __m256i lowEdges = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, //
                                              8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i highEdges = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, //
                                               12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
    std::size_t k = 0;
    for (; k + 8 <= edges; k += 8) {
        const __m256i pairs =
            weightPairs(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + k))));
        storeEight(out + k, blendEight(loadEight(row + k), loadEight(row + k + 1), _mm256_shuffle_epi8(pairs, lowEdges),
                                       _mm256_shuffle_epi8(pairs, highEdges)));
    }
    blendAcrossPlain(out + k, row + k, weights + k, edges - k);
}

// How many pixels of a row to make one at a time before out reaches a
// 32-byte boundary: the wide stores are then whole, never split across two
// lines of the cache. (Qt's images start 16 bytes into a line.)
template <std::size_t bytes = 32>
inline std::size_t pixelsBeforeAligned(const std::uint32_t* out, std::size_t count) {
    return std::min(count, (0u - reinterpret_cast<std::uintptr_t>(out)) % bytes / sizeof *out);
}

// The screen's rows are streamed past the cache: whole 32-byte blocks that
// bypass it, so that a line is never read before it is overwritten. A paced
// frame finds the picture gone from the cache after the wait for the
// refresh, whatever its size, and would pay for reading it in first. Each
// row starts with single pixels up to a 32-byte boundary, as the streamed
// stores require.
RIPPLE_SCALER_AVX2 inline void streamEight(std::uint32_t* p, __m256i v) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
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

// streamRowAvx2 and blendDownAvx2 sixteen pixels at a time, each store a
// whole 64-byte line of the screen.
RIPPLE_SCALER_AVX512 inline void streamSixteen(std::uint32_t* p, __m512i v) {
    _mm512_stream_si512(reinterpret_cast<__m512i*>(p), v);
}

RIPPLE_SCALER_AVX512 void blendDownAvx512(std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower,
                                          std::uint32_t w, std::size_t count) {
    const __m512i pairs = _mm512_set1_epi16(static_cast<short>(w << 8 | (256u - w)));
    const __m512i flip = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i restore = _mm512_set1_epi16(static_cast<short>(32768 + 128));
    std::size_t i = pixelsBeforeAligned<64>(out, count);
    blendDownPlain(out, upper, lower, w, i);
    for (; i + 16 <= count; i += 16) {
        const __m512i a = _mm512_xor_si512(_mm512_loadu_si512(upper + i), flip);
        const __m512i b = _mm512_xor_si512(_mm512_loadu_si512(lower + i), flip);
        const __m512i low = _mm512_maddubs_epi16(pairs, _mm512_unpacklo_epi8(a, b));
        const __m512i high = _mm512_maddubs_epi16(pairs, _mm512_unpackhi_epi8(a, b));
        streamSixteen(out + i, _mm512_packus_epi16(_mm512_srli_epi16(_mm512_add_epi16(low, restore), 8),
                                                   _mm512_srli_epi16(_mm512_add_epi16(high, restore), 8)));
    }
    blendDownPlain(out + i, upper + i, lower + i, w, count - i);
}

RIPPLE_SCALER_AVX512 void streamRowAvx512(std::uint32_t* out, const std::uint32_t* row, std::size_t count) {
    std::size_t i = pixelsBeforeAligned<64>(out, count);
    copyRowPlain(out, row, i);
    for (; i + 16 <= count; i += 16) streamSixteen(out + i, _mm512_loadu_si512(row + i));
    copyRowPlain(out + i, row + i, count - i);
}

// Eight columns at a time: both candidates permuted into place from the
// eight pixels starting at the first column's (the columns move on by one
// source pixel at most, and the permutation reads only the low three bits
// of each lane), and the top bit picks one.
RIPPLE_SCALER_AVX2 void spreadAvx2(std::uint32_t* out, const std::uint32_t* pixels, const std::uint32_t* blends,
                                   const std::uint32_t* pick, std::size_t count) {
    std::size_t i = pixelsBeforeAligned(out, count);
    spreadPlain(out, pixels, blends, pick, i);
    for (; i + 8 <= count; i += 8) {
        const std::uint32_t first = pick[i] & 0x7FFFFFFFu;
        const __m256i lanes = _mm256_sub_epi32(loadEight(pick + i), _mm256_set1_epi32(static_cast<int>(first)));
        const __m256i p = _mm256_permutevar8x32_epi32(loadEight(pixels + first), lanes);
        const __m256i e = _mm256_permutevar8x32_epi32(loadEight(blends + first), lanes);
        storeEight(out + i, _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(p), _mm256_castsi256_ps(e),
                                                                 _mm256_castsi256_ps(lanes))));
    }
    spreadPlain(out + i, pixels, blends, pick + i, count - i);
}

// blendAcrossAvx2 sixteen edges at a time. Each edge's weight pair is
// spread to its four channels by a word permutation: unpacking puts the
// pixels 4 l and 4 l + 1 of each 128-bit lane l in its low half, 4 l + 2 and
// 4 l + 3 in its high half.
struct EdgePairOrder {
    alignas(64) std::array<std::uint16_t, 32> low{};
    alignas(64) std::array<std::uint16_t, 32> high{};
    constexpr EdgePairOrder() {
        for (std::size_t j = 0; j < 32; ++j) {
            const auto edge = static_cast<std::uint16_t>(4 * (j / 8) + (j % 8) / 4);
            low[j] = edge;
            high[j] = static_cast<std::uint16_t>(edge + 2);
        }
    }
};
constexpr EdgePairOrder kEdgePairOrder;

RIPPLE_SCALER_AVX512 void blendAcrossAvx512(std::uint32_t* out, const std::uint32_t* row, const std::uint16_t* weights,
                                            std::size_t edges) {
    const __m512i lowOrder = _mm512_load_si512(kEdgePairOrder.low.data());
    const __m512i highOrder = _mm512_load_si512(kEdgePairOrder.high.data());
    const __m512i flip = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i restore = _mm512_set1_epi16(static_cast<short>(32768 + 128));
    std::size_t k = 0;
    for (; k + 16 <= edges; k += 16) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + k));
        const __m512i pairs = _mm512_castsi256_si512(weightPairs(w));
        const __m512i a = _mm512_xor_si512(_mm512_loadu_si512(row + k), flip);
        const __m512i b = _mm512_xor_si512(_mm512_loadu_si512(row + k + 1), flip);
        const __m512i low = _mm512_maddubs_epi16(_mm512_permutexvar_epi16(lowOrder, pairs), _mm512_unpacklo_epi8(a, b));
        const __m512i high =
            _mm512_maddubs_epi16(_mm512_permutexvar_epi16(highOrder, pairs), _mm512_unpackhi_epi8(a, b));
        _mm512_storeu_si512(out + k, _mm512_packus_epi16(_mm512_srli_epi16(_mm512_add_epi16(low, restore), 8),
                                                         _mm512_srli_epi16(_mm512_add_epi16(high, restore), 8)));
    }
    blendAcrossPlain(out + k, row + k, weights + k, edges - k);
}

// spreadAvx2 sixteen columns at a time, in one permutation of two
// registers: the sixteen pixels from the first column's and the sixteen
// blends beside them, the pick's top bit choosing the second.
RIPPLE_SCALER_AVX512 inline __m512i spreadSixteen(const std::uint32_t* pixels, const std::uint32_t* blends,
                                                  const std::uint32_t* pick) {
    const std::uint32_t first = pick[0] & 0x7FFFFFFFu;
    const __m512i p = _mm512_loadu_si512(pick);
    const __m512i lanes = _mm512_sub_epi32(_mm512_and_si512(p, _mm512_set1_epi32(0x7FFFFFFF)),
                                           _mm512_set1_epi32(static_cast<int>(first)));
    const __m512i indexes =
        _mm512_mask_or_epi32(lanes, _mm512_cmplt_epi32_mask(p, _mm512_setzero_si512()), lanes, _mm512_set1_epi32(16));
    return _mm512_permutex2var_epi32(_mm512_loadu_si512(pixels + first), indexes, _mm512_loadu_si512(blends + first));
}

RIPPLE_SCALER_AVX512 void spreadAvx512(std::uint32_t* out, const std::uint32_t* pixels, const std::uint32_t* blends,
                                       const std::uint32_t* pick, std::size_t count) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) _mm512_storeu_si512(out + i, spreadSixteen(pixels, blends, pick + i));
    spreadPlain(out + i, pixels, blends, pick + i, count - i);
}

// writeRowsComposed in one pass over the columns: each block of sixteen is
// spread once, in a register, and streamed from there to every screen row of
// the group, blended with the row above where a row crosses the edge. The
// arithmetic then runs while earlier blocks are on their way to memory,
// where in separate passes the spread waited for nothing and the rows waited
// for memory.
RIPPLE_SCALER_AVX512 void writeRowsAvx512(const RowGroup& g) {
    // The blocks are whole lines of every row only where the rows start
    // alike within a line: where a row's length in bytes is not a whole
    // number of lines (1366 pixels, say), they are written apart.
    std::uint32_t* const first = g.blended != nullptr ? g.blended : g.copies[0];
    const auto lineOffset = [](const std::uint32_t* p) { return reinterpret_cast<std::uintptr_t>(p) & 63u; };
    for (std::size_t r = 0; r < g.copyCount; ++r)
        if (lineOffset(g.copies[r]) != lineOffset(first))
            return writeRowsComposed<spreadAvx512, streamRowAvx512, blendDownAvx512>(g);
    const std::size_t head = pixelsBeforeAligned<64>(first, g.width);
    writeColumnsPlain(g, 0, head);

    // In locals, which the stores to the screen cannot change: through g the
    // compiler would read every pointer again for every block.
    std::uint32_t* const across = g.across;
    const std::uint32_t* const pixels = g.pixels;
    const std::uint32_t* const blends = g.blends;
    const std::uint32_t* const pick = g.pick;
    std::uint32_t* const blended = g.blended;
    const std::uint32_t* const upper = g.upper;
    std::uint32_t* const* const copies = g.copies;
    const std::size_t copyCount = g.copyCount, width = g.width;
    const __m512i flip = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i restore = _mm512_set1_epi16(static_cast<short>(32768 + 128));
    const __m512i pairs = _mm512_set1_epi16(static_cast<short>(g.weight << 8 | ((256u - g.weight) & 0xFFu)));
    std::size_t i = head;
    for (; i + 16 <= width; i += 16) {
        const __m512i row = spreadSixteen(pixels, blends, pick + i);
        _mm512_storeu_si512(across + i, row);
        if (blended != nullptr) {
            const __m512i a = _mm512_xor_si512(_mm512_loadu_si512(upper + i), flip);
            const __m512i b = _mm512_xor_si512(row, flip);
            const __m512i l = _mm512_add_epi16(_mm512_maddubs_epi16(pairs, _mm512_unpacklo_epi8(a, b)), restore);
            const __m512i h = _mm512_add_epi16(_mm512_maddubs_epi16(pairs, _mm512_unpackhi_epi8(a, b)), restore);
            streamSixteen(blended + i, _mm512_packus_epi16(_mm512_srli_epi16(l, 8), _mm512_srli_epi16(h, 8)));
        }
        for (std::size_t r = 0; r < copyCount; ++r) streamSixteen(copies[r] + i, row);
    }
    writeColumnsPlain(g, i, width);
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

#endif

} // namespace

struct FrameScaler::Kernels {
    void (*lookUp)(std::uint32_t*, const std::uint8_t*, const PaletteTables&, std::size_t);
    void (*blendAcross)(std::uint32_t*, const std::uint32_t*, const std::uint16_t*, std::size_t);
    void (*spread)(std::uint32_t*, const std::uint32_t*, const std::uint32_t*, const std::uint32_t*, std::size_t);
    void (*weighDown)(std::uint16_t*, const std::uint8_t*, std::uint16_t, std::size_t);
    void (*addDown)(std::uint16_t*, const std::uint8_t*, std::uint16_t, std::size_t);
    void (*roundSums)(std::uint8_t*, const std::uint16_t*, std::size_t);
    // The rows of the screen, each written once (see streamEight).
    void (*streamRow)(std::uint32_t*, const std::uint32_t*, std::size_t);
    void (*streamBlendDown)(std::uint32_t*, const std::uint32_t*, const std::uint32_t*, std::uint32_t, std::size_t);
    void (*writeRows)(const RowGroup&);
};

const FrameScaler::Kernels& FrameScaler::kernelsFor(Instructions instructions) {
    static const Kernels portable{
        lookUpPlain,    blendAcrossPlain, spreadPlain,
        weighDownPlain, addDownPlain,     roundSumsPlain,
        copyRowPlain,   blendDownPlain,   writeRowsComposed<spreadPlain, copyRowPlain, blendDownPlain>};
#if defined(RIPPLE_SCALER_AVX2)
    static const Kernels avx2{
        lookUpAvx2,    blendAcrossAvx2, spreadAvx2,
        weighDownAvx2, addDownAvx2,     roundSumsAvx2,
        streamRowAvx2, blendDownAvx2,   writeRowsComposed<spreadAvx2, streamRowAvx2, blendDownAvx2>};
    static const Kernels avx512 = [] {
        Kernels k = avx2;
        k.lookUp = lookUpAvx512;
        k.blendAcross = blendAcrossAvx512;
        k.spread = spreadAvx512;
        k.streamRow = streamRowAvx512;
        k.streamBlendDown = blendDownAvx512;
        k.writeRows = writeRowsAvx512;
        return k;
    }();
    if (instructions == Instructions::Avx2) return avx2;
    if (instructions == Instructions::Avx512Vbmi) return avx512;
#endif
    return portable;
}

const std::array<std::uint32_t, 256>& paletteWords() { return paletteTables().words; }

FrameFit fitFrame(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t targetWidth,
                  std::int32_t targetHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return {};
    FrameFit f;
    // Compare the aspect ratios exactly, in integers.
    if (std::int64_t{sourceWidth} * targetHeight <= std::int64_t{targetWidth} * sourceHeight) {
        f.height = targetHeight;
        f.width = static_cast<std::int32_t>(std::int64_t{sourceWidth} * targetHeight / sourceHeight);
    } else {
        f.width = targetWidth;
        f.height = static_cast<std::int32_t>(std::int64_t{sourceHeight} * targetWidth / sourceWidth);
    }
    f.x = (targetWidth - f.width) / 2;
    f.y = (targetHeight - f.height) / 2;
    return f;
}

bool FrameScaler::available(Instructions instructions) {
    switch (instructions) {
    case Instructions::Portable: return true;
    case Instructions::Avx2:
#if defined(RIPPLE_SCALER_AVX2)
        return __builtin_cpu_supports("avx2") != 0;
#else
        return false;
#endif
    case Instructions::Avx512Vbmi:
#if defined(RIPPLE_SCALER_AVX512)
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("avx512f") != 0 &&
               __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512vbmi") != 0;
#else
        return false;
#endif
    }
    return false;
}

FrameScaler::Instructions FrameScaler::best() {
    static const Instructions found = available(Instructions::Avx512Vbmi) ? Instructions::Avx512Vbmi
                                      : available(Instructions::Avx2)     ? Instructions::Avx2
                                                                          : Instructions::Portable;
    return found;
}

FrameScaler::FrameScaler(Instructions instructions) : kernels_(&kernelsFor(instructions)) {
    if (!available(instructions))
        throw Failure(instructions == Instructions::Avx512Vbmi
                          ? "present: this processor cannot run the scaler's AVX-512 rows"
                          : "present: this processor cannot run the scaler's AVX2 rows");
}

void FrameScaler::sampleAxis(AxisTaps& taps, std::int32_t screenCount, std::int32_t sourceCount) {
    taps.begin.assign(static_cast<std::size_t>(screenCount) + 1, 0);
    taps.source.clear();
    taps.weight.clear();
    // In units of 1/n of a source pixel (n screen pixels over c source
    // pixels), screen pixel i covers [i c, (i + 1) c] and source pixel k
    // covers [k n, (k + 1) n]: all whole numbers, so the weights are exact.
    const std::int64_t n = screenCount, c = sourceCount;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t low = i * c, high = low + c;
        std::int64_t before = 0; // round(256 x share covered so far)
        for (std::int64_t k = low / n; k * n < high; ++k) {
            const std::int64_t covered = std::min((k + 1) * n, high) - low;
            const std::int64_t upTo = (512 * covered + c) / (2 * c);
            if (upTo == before) continue; // a sliver that rounds to nothing
            taps.source.push_back(static_cast<std::int32_t>(k));
            taps.weight.push_back(static_cast<std::uint16_t>(upTo - before));
            before = upTo;
        }
        taps.begin[static_cast<std::size_t>(i) + 1] = static_cast<std::int32_t>(taps.source.size());
    }
}

void FrameScaler::prepare(const MemorySurface& source, QImage& target) {
    sourceWidth_ = source.width();
    sourceHeight_ = source.height();
    sourceBits_ = source.bitsPerPixel();
    targetWidth_ = target.width();
    targetHeight_ = target.height();
    fit_ = fitFrame(sourceWidth_, sourceHeight_, targetWidth_, targetHeight_);
    sampleAxis(columns_, fit_.width, sourceWidth_);
    sampleAxis(rows_, fit_.height, sourceHeight_);

    // Wide kernels read up to a block of sixteen past the last pixel they use.
    const std::size_t padded = static_cast<std::size_t>(sourceWidth_) + 16;
    const auto width = static_cast<std::size_t>(fit_.width);
    enlargedAcross_ = fit_.width >= sourceWidth_;
    edgeWeights_.assign(padded, 0);
    spreadPick_.assign(width, 0);
    if (enlargedAcross_) {
        for (std::int32_t i = 0; i < fit_.width; ++i) {
            const std::size_t t = columns_.from(i);
            const auto k = static_cast<std::uint32_t>(columns_.source[t]);
            const bool acrossEdge = columns_.to(i) - t == 2;
            if (acrossEdge) edgeWeights_[k] = columns_.weight[t + 1];
            spreadPick_[static_cast<std::size_t>(i)] = k | (acrossEdge ? 0x80000000u : 0u);
        }
    }
    converted_.assign(padded, 0);
    blends_.assign(padded, 0);
    for (auto& row : across_) row.assign(width, 0);
    acrossRow_ = {-1, -1};
    groupCopies_.assign(enlargedAcross_ ? static_cast<std::size_t>(fit_.height) : 0, nullptr);
    sums_.assign(enlargedAcross_ ? 0 : 4 * width, 0);
    screenRow_.assign(width, 0);
    target.fill(0xFF000000u);
}

const std::uint32_t* FrameScaler::convertedRow(const MemorySurface& source, std::int32_t y) {
    std::uint32_t* const out = converted_.data();
    const std::uint8_t* in = source.bits() + y * source.pitch();
    const std::int32_t width = sourceWidth_;
    switch (sourceBits_) {
    case 8: kernels_->lookUp(out, in, paletteTables(), static_cast<std::size_t>(width)); break;
    case 16: {
        const auto* in16 = reinterpret_cast<const std::uint16_t*>(in);
        for (std::int32_t x = 0; x < width; ++x) out[x] = wordFrom565(in16[x]);
        break;
    }
    default: {
        const auto* in32 = reinterpret_cast<const std::uint32_t*>(in);
        for (std::int32_t x = 0; x < width; ++x) out[x] = in32[x] | 0xFF000000u;
        break;
    }
    }
    return out;
}

const std::uint32_t* FrameScaler::convertedRowWithBlends(const MemorySurface& source, std::int32_t y) {
    const std::uint32_t* const pixels = convertedRow(source, y);
    kernels_->blendAcross(blends_.data(), pixels, edgeWeights_.data(), static_cast<std::size_t>(sourceWidth_) - 1);
    return pixels;
}

const std::uint32_t* FrameScaler::acrossRow(const MemorySurface& source, std::int32_t y) {
    // Screen rows ask for source rows in order, and each screen row for two
    // neighbours at most when enlarged, so a row is made once a frame, in a
    // row of our own that stays in the cache while the screen rows that
    // show it are written.
    const std::size_t slot = static_cast<std::size_t>(y) & 1u;
    std::uint32_t* const out = across_[slot].data();
    if (acrossRow_[slot] == y) return out;
    acrossRow_[slot] = y;
    if (enlargedAcross_) {
        const std::uint32_t* const pixels = convertedRowWithBlends(source, y);
        kernels_->spread(out, pixels, blends_.data(), spreadPick_.data(), static_cast<std::size_t>(fit_.width));
    } else {
        averageAcross(out, reinterpret_cast<const std::uint8_t*>(convertedRow(source, y)));
    }
    return out;
}

void FrameScaler::averageAcross(std::uint32_t* out, const std::uint8_t* row) const {
    // A picture narrower than its source: each screen pixel sums its taps.
    const std::int32_t* const begin = columns_.begin.data();
    const std::int32_t* const source = columns_.source.data();
    const std::uint16_t* const weight = columns_.weight.data();
    for (std::int32_t i = 0; i < fit_.width; ++i) {
        std::uint8_t bytes[4];
        for (std::size_t c = 0; c < 4; ++c) {
            std::uint32_t sum = 128;
            for (std::int32_t t = begin[i]; t < begin[i + 1]; ++t)
                sum += std::uint32_t{weight[t]} * row[4 * static_cast<std::size_t>(source[t]) + c];
            bytes[c] = static_cast<std::uint8_t>(sum >> 8);
        }
        std::memcpy(out + i, bytes, sizeof bytes);
    }
}

void FrameScaler::sumDown(const MemorySurface& source, std::int32_t j, std::uint32_t* out) {
    const std::size_t from = rows_.from(j), to = rows_.to(j);
    const auto width = static_cast<std::size_t>(fit_.width);
    std::uint16_t* const sums = sums_.data();
    const auto bytesOf = [](const std::uint32_t* row) { return reinterpret_cast<const std::uint8_t*>(row); };
    kernels_->weighDown(sums, bytesOf(acrossRow(source, rows_.source[from])), rows_.weight[from], 4 * width);
    for (std::size_t t = from + 1; t < to; ++t)
        kernels_->addDown(sums, bytesOf(acrossRow(source, rows_.source[t])), rows_.weight[t], 4 * width);
    kernels_->roundSums(reinterpret_cast<std::uint8_t*>(out), sums, 4 * width);
}

std::int32_t FrameScaler::writeRowsEndingAt(const MemorySurface& source, std::int32_t first) {
    const auto lastTap = [this](std::int32_t j) { return rows_.source[rows_.to(j) - 1]; };
    const auto taps = [this](std::int32_t j) { return rows_.to(j) - rows_.from(j); };
    const std::int32_t y = lastTap(first);
    // Only the first row can cross the edge above y: a row over two source
    // rows ends on the lower one, and the next row starts below the edge.
    std::uint32_t* blended = nullptr;
    std::uint32_t weight = 0;
    std::int32_t j = first;
    if (taps(j) == 2) {
        blended = screenRowAt(j);
        weight = rows_.weight[rows_.from(j) + 1];
        ++j;
    }
    std::size_t copies = 0;
    for (; j < fit_.height && taps(j) == 1 && lastTap(j) == y; ++j) groupCopies_[copies++] = screenRowAt(j);
    // Two taps are neighbours, so a row across the edge blends with row
    // y - 1, which the group before made across (acrossRow finds it, or
    // makes it if no screen row ended on it). Asked for first: making it
    // would use converted_.
    const std::uint32_t* const upper = blended != nullptr ? acrossRow(source, y - 1) : nullptr;
    const std::size_t slot = static_cast<std::size_t>(y) & 1u;
    acrossRow_[slot] = y;
    const std::uint32_t* const pixels = convertedRowWithBlends(source, y);
    kernels_->writeRows(RowGroup{across_[slot].data(), pixels, blends_.data(), spreadPick_.data(),
                                 static_cast<std::size_t>(fit_.width), blended, upper, weight, groupCopies_.data(),
                                 copies});
    return j;
}

void FrameScaler::render(const MemorySurface& source, QImage& target) {
    if (target.format() != QImage::Format_RGB32) throw Failure("present: the target image is not 32-bit RGB");
    if (source.width() != sourceWidth_ || source.height() != sourceHeight_ || source.bitsPerPixel() != sourceBits_ ||
        target.width() != targetWidth_ || target.height() != targetHeight_)
        prepare(source, target);
    if (fit_.width == 0 || fit_.height == 0) return;

    // bits() once: every further access goes through these pointers, so the
    // image is detached (if ever) only here.
    targetBits_ = target.bits();
    targetPitch_ = target.bytesPerLine();
    const auto width = static_cast<std::size_t>(fit_.width);
    acrossRow_ = {-1, -1}; // a new frame: nothing made yet

    // A screen row inside one source row is that row made across; a row
    // across an edge blends two of them; a row over more than two sums them
    // in a row of our own first. Each screen row is written once. Enlarged
    // across, the rows that end on one source row are written together, in
    // one pass where the processor allows.
    for (std::int32_t j = 0; j < fit_.height;) {
        const std::size_t t = rows_.from(j), taps = rows_.to(j) - t;
        if (enlargedAcross_ && taps <= 2) {
            j = writeRowsEndingAt(source, j);
            continue;
        }
        std::uint32_t* const out = screenRowAt(j);
        if (taps == 1) {
            kernels_->streamRow(out, acrossRow(source, rows_.source[t]), width);
        } else if (taps == 2) {
            const std::uint32_t* upper = acrossRow(source, rows_.source[t]);
            const std::uint32_t* lower = acrossRow(source, rows_.source[t + 1]);
            kernels_->streamBlendDown(out, upper, lower, rows_.weight[t + 1], width);
        } else {
            sumDown(source, j, screenRow_.data());
            kernels_->streamRow(out, screenRow_.data(), width);
        }
        ++j;
    }
    finishStreaming();
}

} // namespace ripple::qt
