// The SIMD rows. Per 16-pixel block: one shuffle turns the block's 16
// distances (relative to its smallest) into source offsets 0..30 read from
// the frame's offset table, the lane number is added, and three shuffles
// pick the source bytes from the 48-byte window of the extended source row
// that starts at the block. Functions carry their instruction set as an
// attribute so that the rest of the program runs on any x86-64 processor.

#include "ripple/RowKernels.h"

#if defined(RIPPLE_HAVE_X86_KERNELS)

#include <immintrin.h>

namespace ripple {

namespace {

#define RIPPLE_SSSE3 __attribute__((target("ssse3")))
#define RIPPLE_AVX2 __attribute__((target("avx2")))

// Bytes 0..45 of src picked by idx. A shuffle index with its top bit set
// gives 0, so each 16-byte part sees only the indexes that fall inside it.
RIPPLE_SSSE3 inline __m128i pick48(const std::uint8_t* src, __m128i idx) {
    const __m128i part0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i part1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    const __m128i part2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
    const __m128i lift = _mm_set1_epi8(0x70); // 0..15 stay below 0x80, 16 and more reach it
    const __m128i in0 = _mm_adds_epu8(idx, lift);
    const __m128i in1 = _mm_adds_epu8(_mm_sub_epi8(idx, _mm_set1_epi8(16)), lift);
    const __m128i in2 = _mm_sub_epi8(idx, _mm_set1_epi8(32)); // below 32 wraps to 0xE0 and more
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(part0, in0), _mm_shuffle_epi8(part1, in1)),
                        _mm_shuffle_epi8(part2, in2));
}

RIPPLE_SSSE3 inline void block16(const FramePlan& plan, const std::int32_t* mins, const std::uint8_t* rel,
                                 std::int32_t b, const std::uint8_t* ext, const std::uint8_t* offsets,
                                 std::uint8_t* out) {
    const std::int32_t x0 = plan.blockStart[static_cast<std::size_t>(b)];
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i table = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets + mins[b]));
    const __m128i relative = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rel + 16 * b));
    const __m128i idx = _mm_add_epi8(_mm_shuffle_epi8(table, relative), lanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x0), pick48(ext + x0, idx));
}

RIPPLE_AVX2 inline __m256i pick48x2(const std::uint8_t* src, __m256i idx) {
    const __m256i part0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i part1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 16));
    const __m256i part2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32));
    const __m256i lift = _mm256_set1_epi8(0x70);
    const __m256i in0 = _mm256_adds_epu8(idx, lift);
    const __m256i in1 = _mm256_adds_epu8(_mm256_sub_epi8(idx, _mm256_set1_epi8(16)), lift);
    const __m256i in2 = _mm256_sub_epi8(idx, _mm256_set1_epi8(32));
    return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(part0, in0), _mm256_shuffle_epi8(part1, in1)),
                           _mm256_shuffle_epi8(part2, in2));
}

} // namespace

RIPPLE_SSSE3 void rewriteRowSsse3(const FramePlan& plan, std::int32_t dy, const std::uint8_t* ext,
                                  const std::uint8_t* offsets, std::uint8_t* out) {
    if (!plan.hasBlocks()) return rewriteRowScalar(plan, dy, ext, offsets, out);
    const auto at = static_cast<std::size_t>(dy) * static_cast<std::size_t>(plan.blockCount);
    const std::int32_t* mins = plan.blockMin.data() + at;
    const std::uint8_t* rel = plan.blockRel.data() + at * 16;
    for (std::int32_t b = 0; b < plan.blockCount; ++b) block16(plan, mins, rel, b, ext, offsets, out);
}

RIPPLE_AVX2 void rewriteRowAvx2(const FramePlan& plan, std::int32_t dy, const std::uint8_t* ext,
                                const std::uint8_t* offsets, std::uint8_t* out) {
    if (!plan.hasBlocks()) return rewriteRowScalar(plan, dy, ext, offsets, out);
    const auto at = static_cast<std::size_t>(dy) * static_cast<std::size_t>(plan.blockCount);
    const std::int32_t* mins = plan.blockMin.data() + at;
    const std::uint8_t* rel = plan.blockRel.data() + at * 16;
    const __m256i lanes = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5,
                                           6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::int32_t b = 0;
    // Two neighbouring aligned blocks at a time, one in each 128-bit half.
    for (; b + 1 < plan.alignedBlocks; b += 2) {
        const std::int32_t x0 = 16 * b;
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets + mins[b]));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets + mins[b + 1]));
        const __m256i table = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        const __m256i relative = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rel + 16 * b));
        const __m256i idx = _mm256_add_epi8(_mm256_shuffle_epi8(table, relative), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x0), pick48x2(ext + x0, idx));
    }
    for (; b < plan.blockCount; ++b) block16(plan, mins, rel, b, ext, offsets, out);
}

} // namespace ripple

#endif
