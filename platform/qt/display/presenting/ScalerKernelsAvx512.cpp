// The AVX-512 rows: sixteen pixels at a time, each store to the screen a
// whole 64-byte line, and the palette looked up by VBMI's byte permutations;
// the rows below a scale of 1 are AVX2's.

#include "platform/qt/display/presenting/ScalerBlocksAvx2.h"
#include "platform/qt/display/presenting/ScalerRowsPortable.h"

namespace ripple::qt {

#if defined(RIPPLE_SCALER_AVX512)

namespace {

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
    const std::optional<std::size_t> head = writeHeadBeforeWholeLines(g);
    if (!head) return writeRowsComposed<spreadAvx512, streamRowAvx512, blendDownAvx512>(g);
    // A copy, whose pointers the stores to the screen cannot change: through
    // g the compiler would read every pointer again for every block.
    const RowGroup rows = g;
    const __m512i flip = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i restore = _mm512_set1_epi16(static_cast<short>(32768 + 128));
    const __m512i pairs = _mm512_set1_epi16(static_cast<short>(g.weight << 8 | ((256u - g.weight) & 0xFFu)));
    std::size_t i = *head;
    for (; i + 16 <= rows.width; i += 16) {
        const __m512i row = spreadSixteen(rows.pixels, rows.blends, rows.pick + i);
        _mm512_storeu_si512(rows.across + i, row);
        if (rows.blended != nullptr) {
            const __m512i a = _mm512_xor_si512(_mm512_loadu_si512(rows.upper + i), flip);
            const __m512i b = _mm512_xor_si512(row, flip);
            const __m512i l = _mm512_add_epi16(_mm512_maddubs_epi16(pairs, _mm512_unpacklo_epi8(a, b)), restore);
            const __m512i h = _mm512_add_epi16(_mm512_maddubs_epi16(pairs, _mm512_unpackhi_epi8(a, b)), restore);
            streamSixteen(rows.blended + i, _mm512_packus_epi16(_mm512_srli_epi16(l, 8), _mm512_srli_epi16(h, 8)));
        }
        for (std::size_t r = 0; r < rows.copyCount; ++r) streamSixteen(rows.copies[r] + i, row);
    }
    writeColumnsPlain(g, i, rows.width);
}

} // namespace

const ScalerKernels* avx512Kernels() {
    static const ScalerKernels avx512 = [] {
        ScalerKernels k = *avx2Kernels();
        k.lookUp = lookUpAvx512;
        k.blendAcross = blendAcrossAvx512;
        k.lookUpWithBlends = lookUpWithBlendsComposed<lookUpAvx512, blendAcrossAvx512>;
        k.spread = spreadAvx512;
        k.streamRow = streamRowAvx512;
        k.streamBlendDown = blendDownAvx512;
        k.writeRows = writeRowsAvx512;
        return k;
    }();
    return &avx512;
}

#else

const ScalerKernels* avx512Kernels() { return nullptr; }

#endif

} // namespace ripple::qt
