// The SIMD rows. Per 16-pixel block: one shuffle turns the block's 16
// distances (relative to its smallest) into source offsets 0..30 read from
// the frame's offset table, the lane number is added, and three shuffles
// pick the source bytes from the 48-byte window of the extended source row
// that starts at the block. The two rows at the same vertical distance share
// the offsets. Functions carry their instruction set as an attribute so that
// the rest of the program runs on any x86-64 processor.

#include "ripple/RowKernels.h"

#if defined(RIPPLE_HAVE_X86_KERNELS)

#include <immintrin.h>

namespace ripple {

namespace {

#define RIPPLE_SSSE3 __attribute__((target("ssse3")))
#define RIPPLE_AVX2 __attribute__((target("avx2")))

RIPPLE_SSSE3 inline __m128i load16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
RIPPLE_AVX2 inline __m256i load32(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// --- SSSE3: 16 pixels at a time -------------------------------------------

// Bytes 0..45 of src picked by idx. A shuffle index with its top bit set
// gives 0, so each 16-byte part sees only the indexes that fall inside it.
RIPPLE_SSSE3 inline __m128i pick48(const std::uint8_t* src, __m128i idx) {
    const __m128i lift = _mm_set1_epi8(0x70); // 0..15 stay below 0x80, 16 and more reach it
    const __m128i in0 = _mm_adds_epu8(idx, lift);
    const __m128i in1 = _mm_adds_epu8(_mm_sub_epi8(idx, _mm_set1_epi8(16)), lift);
    const __m128i in2 = _mm_sub_epi8(idx, _mm_set1_epi8(32)); // below 32 wraps to 0xE0 and more
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(load16(src), in0), _mm_shuffle_epi8(load16(src + 16), in1)),
                        _mm_shuffle_epi8(load16(src + 32), in2));
}

// The source offsets of block b plus the lane numbers.
RIPPLE_SSSE3 inline __m128i blockIndexes(const std::int32_t* mins, const std::uint8_t* rel, std::int32_t b,
                                         const std::uint8_t* offsets) {
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i table = load16(offsets + mins[b]);
    return _mm_add_epi8(_mm_shuffle_epi8(table, load16(rel + 16 * b)), lanes);
}

template <int Rows>
RIPPLE_SSSE3 void ssse3Rows(const FramePlan& plan, const std::int32_t* mins, const std::uint8_t* rel,
                            const std::uint8_t* offsets, const RowTargets& rows) {
    for (std::int32_t b = 0; b < plan.blockCount; ++b) {
        const std::int32_t x0 = plan.blockStart[static_cast<std::size_t>(b)];
        const __m128i idx = blockIndexes(mins, rel, b, offsets);
        for (int r = 0; r < Rows; ++r)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.out[r] + x0), pick48(rows.ext[r] + x0, idx));
    }
}

// --- AVX2: two neighbouring blocks at a time, one in each 128-bit half ------

RIPPLE_AVX2 inline __m256i pick48x2(const std::uint8_t* src, __m256i idx) {
    const __m256i above15 = _mm256_cmpgt_epi8(idx, _mm256_set1_epi8(15));
    const __m256i above31 = _mm256_cmpgt_epi8(idx, _mm256_set1_epi8(31));
    __m256i v = _mm256_shuffle_epi8(load32(src), idx);
    v = _mm256_blendv_epi8(v, _mm256_shuffle_epi8(load32(src + 16), idx), above15);
    return _mm256_blendv_epi8(v, _mm256_shuffle_epi8(load32(src + 32), idx), above31);
}

RIPPLE_AVX2 inline __m128i pick48Blend(const std::uint8_t* src, __m128i idx) {
    const __m128i above15 = _mm_cmpgt_epi8(idx, _mm_set1_epi8(15));
    const __m128i above31 = _mm_cmpgt_epi8(idx, _mm_set1_epi8(31));
    __m128i v = _mm_shuffle_epi8(load16(src), idx);
    v = _mm_blendv_epi8(v, _mm_shuffle_epi8(load16(src + 16), idx), above15);
    return _mm_blendv_epi8(v, _mm_shuffle_epi8(load16(src + 32), idx), above31);
}

template <int Rows>
RIPPLE_AVX2 void avx2Rows(const FramePlan& plan, const std::int32_t* mins, const std::uint8_t* rel,
                          const std::uint8_t* offsets, const RowTargets& rows) {
    const __m256i lanes = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7,
                                           8, 9, 10, 11, 12, 13, 14, 15);
    // Local copies: the stores could otherwise alias the row pointers.
    const std::uint8_t* const ext0 = rows.ext[0];
    const std::uint8_t* const ext1 = rows.ext[Rows - 1];
    std::uint8_t* const out0 = rows.out[0];
    std::uint8_t* const out1 = rows.out[Rows - 1];
    const std::int32_t pairs = plan.alignedBlocks / 2;
    const auto pairAt = [&](std::int32_t pair) RIPPLE_AVX2 {
        const std::int32_t b = 2 * pair;
        const std::int32_t x0 = 16 * b;
        const __m256i table = _mm256_inserti128_si256(_mm256_castsi128_si256(load16(offsets + mins[b])),
                                                      load16(offsets + mins[b + 1]), 1);
        const __m256i idx = _mm256_add_epi8(_mm256_shuffle_epi8(table, load32(rel + 16 * b)), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out0 + x0), pick48x2(ext0 + x0, idx));
        if constexpr (Rows == 2) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out1 + x0), pick48x2(ext1 + x0, idx));
    };
    std::int32_t pair = 0;
    for (; pair + 1 < pairs; pair += 2) {
        pairAt(pair);
        pairAt(pair + 1);
    }
    if (pair < pairs) pairAt(pair);
    for (std::int32_t b = 2 * pairs; b < plan.blockCount; ++b) {
        const std::int32_t x0 = plan.blockStart[static_cast<std::size_t>(b)];
        const __m128i idx = blockIndexes(mins, rel, b, offsets);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out0 + x0), pick48Blend(ext0 + x0, idx));
        if constexpr (Rows == 2) _mm_storeu_si128(reinterpret_cast<__m128i*>(out1 + x0), pick48Blend(ext1 + x0, idx));
    }
}

// Hands each pair of rows at the same vertical distance, with that
// distance's block tables, to rewritePair.
template <typename RewritePair>
void forEachRowPair(const FramePlan& plan, const ByteGrid& Pixels, RewritePair rewritePair) {
    for (const FramePlan::RowPair& pair : plan.rowPairs) {
        const auto at = static_cast<std::size_t>(pair.dy) * static_cast<std::size_t>(plan.blockCount);
        rewritePair(plan.blockMin.data() + at, plan.blockRel.data() + at * 16, targetsOf(plan, pair, Pixels));
    }
}

} // namespace

RIPPLE_SSSE3 void rewriteFrameSsse3(const FramePlan& plan, const std::uint8_t* offsets, const ByteGrid& Pixels) {
    if (!plan.hasBlocks()) return rewriteFrameScalar(plan, offsets, Pixels);
    forEachRowPair(plan, Pixels,
                   [&](const std::int32_t* mins, const std::uint8_t* rel, const RowTargets& rows) RIPPLE_SSSE3 {
                       if (rows.count == 2) ssse3Rows<2>(plan, mins, rel, offsets, rows);
                       else ssse3Rows<1>(plan, mins, rel, offsets, rows);
                   });
}

RIPPLE_AVX2 void rewriteFrameAvx2(const FramePlan& plan, const std::uint8_t* offsets, const ByteGrid& Pixels) {
    if (!plan.hasBlocks()) return rewriteFrameScalar(plan, offsets, Pixels);
    forEachRowPair(plan, Pixels,
                   [&](const std::int32_t* mins, const std::uint8_t* rel, const RowTargets& rows) RIPPLE_AVX2 {
                       if (rows.count == 2) avx2Rows<2>(plan, mins, rel, offsets, rows);
                       else avx2Rows<1>(plan, mins, rel, offsets, rows);
                   });
}

} // namespace ripple

#endif
