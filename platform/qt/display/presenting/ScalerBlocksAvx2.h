#pragma once

// The AVX2 pieces that the AVX2 and the AVX-512 rows share: eight pixels
// loaded, stored, streamed and blended at a time.

#include "platform/qt/display/presenting/ScalerKernels.h"
#include "platform/qt/display/presenting/ScalerRowsPortable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#if defined(__x86_64__)
#include <immintrin.h>
#define RIPPLE_SCALER_AVX2 __attribute__((target("avx2")))
#define RIPPLE_SCALER_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))
#endif

namespace ripple::qt {

// How many pixels of a row to make one at a time before out reaches a
// 32-byte boundary: the wide stores are then whole, never split across two
// lines of the cache. (Qt's images start 16 bytes into a line.)
template <std::size_t bytes = 32>
inline std::size_t pixelsBeforeAligned(const std::uint32_t* out, std::size_t count) {
    return std::min(count, (0u - reinterpret_cast<std::uintptr_t>(out)) % bytes / sizeof *out);
}

// The start of a group written in one pass over the columns, each block of
// sixteen a whole 64-byte line of every row: the columns before the rows
// reach a line's boundary, written a pixel at a time, and how many they
// are. None where the rows start apart within a line (where a row's length
// in bytes is no whole number of lines: 1366 pixels, say); the group is
// then written in separate passes.
inline std::optional<std::size_t> writeHeadBeforeWholeLines(const RowGroup& g) {
    std::uint32_t* const first = g.blended != nullptr ? g.blended : g.copies[0];
    const auto lineOffset = [](const std::uint32_t* p) { return reinterpret_cast<std::uintptr_t>(p) & 63u; };
    for (std::size_t r = 0; r < g.copyCount; ++r)
        if (lineOffset(g.copies[r]) != lineOffset(first)) return std::nullopt;
    const std::size_t head = pixelsBeforeAligned<64>(first, g.width);
    writeColumnsPlain(g, 0, head);
    return head;
}

#if defined(RIPPLE_SCALER_AVX2)

// The screen's rows are streamed past the cache: whole 32-byte blocks that
// bypass it, so that a line is never read before it is overwritten. A paced
// frame finds the picture gone from the cache after the wait for the
// refresh, whatever its size, and would pay for reading it in first. Each
// row starts with single pixels up to a 32-byte boundary, as the streamed
// stores require.
RIPPLE_SCALER_AVX2 inline void streamEight(std::uint32_t* p, __m256i v) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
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

// Eight lookups at a time (lookUp of the AVX2 table), for the AVX-512 rows'
// last pixels too.
void lookUpAvx2(std::uint32_t* out, const std::uint8_t* in, const PaletteTables& tables, std::size_t count);

#endif

} // namespace ripple::qt
