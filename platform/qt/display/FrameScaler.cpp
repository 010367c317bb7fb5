#include "platform/qt/display/FrameScaler.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define RIPPLE_SCALER_AVX2 __attribute__((target("avx2")))
#endif

namespace ripple::qt {

namespace {

std::array<std::uint32_t, 256> makePaletteWords() {
    std::array<std::uint32_t, 256> words{};
    const Palette& p = defaultPalette();
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = 0xFF000000u | std::uint32_t{p[i].r} << 16 | std::uint32_t{p[i].g} << 8 | std::uint32_t{p[i].b};
    return words;
}

// RGB565 to 0xFFRRGGBB, widening each channel by repeating its top bits so
// that full intensity stays full (31 -> 255, 63 -> 255).
inline std::uint32_t wordFrom565(std::uint16_t v) {
    const std::uint32_t r = (v >> 11) & 31u, g = (v >> 5) & 63u, b = v & 31u;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// --- Row kernels -------------------------------------------------------------
//
// Plain loops over whole rows, taking pointers and counts so that the
// compiler sees no member a store could change and vectorises them. Where
// they work on channel bytes (four to a pixel, in whatever order the word
// holds them) each output byte comes from the bytes at the same place in
// its inputs.

// 8-bit pixels through the palette.
inline void lookUpPlain(std::uint32_t* __restrict out, const std::uint8_t* __restrict in,
                        const std::uint32_t* __restrict palette, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) out[x] = palette[in[x]];
}

// The source rows under a screen row that crosses an edge between them,
// summed by their weights per channel: 256ths of a level, at most 255 x 256.
// Two rows, the usual case, in one pass.
inline void weighTwoDownPlain(std::uint16_t* __restrict sum, const std::uint8_t* __restrict upper,
                              std::uint16_t upperWeight, const std::uint8_t* __restrict lower,
                              std::uint16_t lowerWeight, std::size_t bytes) {
    for (std::size_t b = 0; b < bytes; ++b)
        sum[b] = static_cast<std::uint16_t>(upper[b] * upperWeight + lower[b] * lowerWeight);
}
inline void addDownPlain(std::uint16_t* __restrict sum, const std::uint8_t* __restrict row, std::uint16_t weight,
                         std::size_t bytes) {
    for (std::size_t b = 0; b < bytes; ++b) sum[b] = static_cast<std::uint16_t>(sum[b] + row[b] * weight);
}

// A row of 256ths made whole levels again, pixel by pixel, and blended
// across each edge: each channel of pixel k with the same channel of pixel
// k + 1, the right one weighing weights[k].
inline void roundSumsPlain(std::uint8_t* __restrict out, const std::uint16_t* __restrict sum, std::size_t bytes) {
    for (std::size_t b = 0; b < bytes; ++b) out[b] = static_cast<std::uint8_t>((sum[b] + 128u) >> 8);
}
inline void blendSumsPlain(std::uint8_t* __restrict out, const std::uint16_t* __restrict sum,
                           const std::uint16_t* __restrict weights, std::size_t edges) {
    for (std::size_t k = 0; k < edges; ++k) {
        const std::uint32_t right = weights[k], left = 256u - right;
        for (std::size_t c = 0; c < 4; ++c)
            out[4 * k + c] = static_cast<std::uint8_t>(
                (sum[4 * k + c] * left + sum[4 * k + 4 + c] * right + 32768u) >> 16);
    }
}

// The blend across each edge of a row of whole levels, pixel k with pixel
// k + 1: two channels at a time, each in its own 16 bits of the word, where
// the sums of 256ths have room.
inline void blendLevelsPlain(std::uint32_t* __restrict out, const std::uint32_t* __restrict row,
                             const std::uint16_t* __restrict weights, std::size_t edges) {
    for (std::size_t k = 0; k < edges; ++k) {
        const std::uint32_t a = row[k], b = row[k + 1], right = weights[k], left = 256u - right;
        const std::uint32_t redBlue =
            (((a & 0x00FF00FFu) * left + (b & 0x00FF00FFu) * right + 0x00800080u) >> 8) & 0x00FF00FFu;
        const std::uint32_t alphaGreen =
            (((a >> 8) & 0x00FF00FFu) * left + ((b >> 8) & 0x00FF00FFu) * right + 0x00800080u) & 0xFF00FF00u;
        out[k] = redBlue | alphaGreen;
    }
}

// Each screen column takes a source pixel or the blend across the edge to
// its right: column i of block i / 8 takes entry base[i / 8] + (lane[i] & 7)
// of the blends if lane[i] & 8, else of the pixels.
inline void spreadPlain(std::uint32_t* __restrict out, const std::uint32_t* pixels, const std::uint32_t* blends,
                        const std::int32_t* __restrict base, const std::uint8_t* __restrict lane, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t l = lane[i];
        out[i] = ((l & 8) ? blends : pixels)[base[i / 8] + (l & 7)];
    }
}

#if defined(RIPPLE_SCALER_AVX2)

// Eight lookups at a time.
RIPPLE_SCALER_AVX2 void lookUpAvx2(std::uint32_t* out, const std::uint8_t* in, const std::uint32_t* palette,
                                   std::size_t count) {
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i indexes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(palette), indexes, 4));
    }
    lookUpPlain(out + x, in + x, palette, count - x);
}
RIPPLE_SCALER_AVX2 void weighTwoDownAvx2(std::uint16_t* sum, const std::uint8_t* upper, std::uint16_t upperWeight,
                                         const std::uint8_t* lower, std::uint16_t lowerWeight, std::size_t bytes) {
    weighTwoDownPlain(sum, upper, upperWeight, lower, lowerWeight, bytes);
}
RIPPLE_SCALER_AVX2 void addDownAvx2(std::uint16_t* sum, const std::uint8_t* row, std::uint16_t weight,
                                    std::size_t bytes) {
    addDownPlain(sum, row, weight, bytes);
}
RIPPLE_SCALER_AVX2 void roundSumsAvx2(std::uint8_t* out, const std::uint16_t* sum, std::size_t bytes) {
    roundSumsPlain(out, sum, bytes);
}
// Four edges at a time. Each channel is paired with the same channel one
// pixel to the right and both are multiplied by their weights and added in
// one step, which takes signed 16-bit numbers: the sums (up to 65280) are
// moved down by 32768 first, which takes 32768 x 256 off the result.
RIPPLE_SCALER_AVX2 void blendSumsAvx2(std::uint8_t* out, const std::uint16_t* sum, const std::uint16_t* weights,
                                      std::size_t edges) {
    const __m256i signBits = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i restore = _mm256_set1_epi32(32768 * 256 + 32768); // and half a level, to round
    const __m256i full = _mm256_set1_epi32(256);
    const __m256i evenPixels = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i oddPixels = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    std::size_t k = 0;
    for (; k + 4 <= edges; k += 4) {
        const __m256i a = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sum + 4 * k)), signBits);
        const __m256i b =
            _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sum + 4 * k + 4)), signBits);
        // (256 - w, w) for each of the four edges, as pairs of 16 bits.
        const __m256i right = _mm256_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + k)));
        const __m256i pairs = _mm256_or_si256(_mm256_sub_epi32(full, right), _mm256_slli_epi32(right, 16));
        // Unpacking pairs pixels k and k + 2 in the low halves, k + 1 and k + 3 in the high ones.
        const __m256i low = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), _mm256_permutevar8x32_epi32(pairs, evenPixels)), restore);
        const __m256i high = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), _mm256_permutevar8x32_epi32(pairs, oddPixels)), restore);
        const __m256i words = _mm256_packus_epi32(_mm256_srli_epi32(low, 16), _mm256_srli_epi32(high, 16));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), _mm256_castsi256_si128(bytes));
    }
    blendSumsPlain(out + 4 * k, sum + 4 * k, weights + k, edges - k);
}

// Eight edges at a time. Each 16-bit half of a pixel holds one channel in
// its low byte (x & 0x00FF) and one in its high byte (x >> 8); with a the
// left level, b the right one and w the right one's weight, the blend is
// (256 a + (b - a) w + 128) / 256, which stays within 16 bits even where the
// difference wraps on the way.
RIPPLE_SCALER_AVX2 void blendLevelsAvx2(std::uint32_t* out, const std::uint32_t* row, const std::uint16_t* weights,
                                        std::size_t edges) {
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF), highBytes = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i half = _mm256_set1_epi16(0x0080);
    std::size_t k = 0;
    for (; k + 8 <= edges; k += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k + 1));
        const __m256i w32 = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + k)));
        const __m256i w = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
        const __m256i lowDelta = _mm256_sub_epi16(_mm256_and_si256(b, lowBytes), _mm256_and_si256(a, lowBytes));
        const __m256i highDelta = _mm256_sub_epi16(_mm256_srli_epi16(b, 8), _mm256_srli_epi16(a, 8));
        const __m256i low = _mm256_add_epi16(_mm256_or_si256(_mm256_slli_epi16(a, 8), half),
                                             _mm256_mullo_epi16(lowDelta, w));
        const __m256i high = _mm256_add_epi16(_mm256_or_si256(_mm256_and_si256(a, highBytes), half),
                                              _mm256_mullo_epi16(highDelta, w));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_or_si256(_mm256_srli_epi16(low, 8), _mm256_and_si256(high, highBytes)));
    }
    blendLevelsPlain(out + k, row + k, weights + k, edges - k);
}

// Eight columns at a time: both candidates permuted into place, and the
// lane's bit 3, moved to the sign, picks one.
RIPPLE_SCALER_AVX2 void spreadAvx2(std::uint32_t* out, const std::uint32_t* pixels, const std::uint32_t* blends,
                                   const std::int32_t* base, const std::uint8_t* lane, std::int32_t count) {
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const std::int32_t b = base[i / 8];
        const __m256i lanes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lane + i)));
        const __m256i p = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + b)), lanes);
        const __m256i e = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blends + b)), lanes);
        const __m256 picked = _mm256_blendv_ps(_mm256_castsi256_ps(p), _mm256_castsi256_ps(e),
                                               _mm256_castsi256_ps(_mm256_slli_epi32(lanes, 28)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_castps_si256(picked));
    }
    spreadPlain(out + i, pixels, blends, base + i / 8, lane + i, count - i);
}

#endif

} // namespace

struct FrameScaler::Kernels {
    void (*lookUp)(std::uint32_t*, const std::uint8_t*, const std::uint32_t*, std::size_t);
    void (*weighTwoDown)(std::uint16_t*, const std::uint8_t*, std::uint16_t, const std::uint8_t*, std::uint16_t,
                         std::size_t);
    void (*addDown)(std::uint16_t*, const std::uint8_t*, std::uint16_t, std::size_t);
    void (*roundSums)(std::uint8_t*, const std::uint16_t*, std::size_t);
    void (*blendSums)(std::uint8_t*, const std::uint16_t*, const std::uint16_t*, std::size_t);
    void (*blendLevels)(std::uint32_t*, const std::uint32_t*, const std::uint16_t*, std::size_t);
    void (*spread)(std::uint32_t*, const std::uint32_t*, const std::uint32_t*, const std::int32_t*,
                   const std::uint8_t*, std::int32_t);
};

namespace {

const FrameScaler::Kernels portableKernels{
    [](std::uint32_t* o, const std::uint8_t* i, const std::uint32_t* p, std::size_t n) { lookUpPlain(o, i, p, n); },
    [](std::uint16_t* s, const std::uint8_t* u, std::uint16_t uw, const std::uint8_t* l, std::uint16_t lw,
       std::size_t n) { weighTwoDownPlain(s, u, uw, l, lw, n); },
    [](std::uint16_t* s, const std::uint8_t* r, std::uint16_t w, std::size_t n) { addDownPlain(s, r, w, n); },
    [](std::uint8_t* o, const std::uint16_t* s, std::size_t n) { roundSumsPlain(o, s, n); },
    [](std::uint8_t* o, const std::uint16_t* s, const std::uint16_t* w, std::size_t n) { blendSumsPlain(o, s, w, n); },
    [](std::uint32_t* o, const std::uint32_t* r, const std::uint16_t* w, std::size_t n) {
        blendLevelsPlain(o, r, w, n);
    },
    [](std::uint32_t* o, const std::uint32_t* p, const std::uint32_t* e, const std::int32_t* b, const std::uint8_t* l,
       std::int32_t n) { spreadPlain(o, p, e, b, l, n); },
};

#if defined(RIPPLE_SCALER_AVX2)
const FrameScaler::Kernels avx2Kernels{lookUpAvx2,    weighTwoDownAvx2, addDownAvx2, roundSumsAvx2,
                                       blendSumsAvx2, blendLevelsAvx2,  spreadAvx2};
#endif

} // namespace

const std::array<std::uint32_t, 256>& paletteWords() {
    static const std::array<std::uint32_t, 256> words = makePaletteWords();
    return words;
}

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
    case Instructions::Portable:
        return true;
    case Instructions::Avx2:
#if defined(RIPPLE_SCALER_AVX2)
        return __builtin_cpu_supports("avx2") != 0;
#else
        return false;
#endif
    }
    return false;
}

FrameScaler::Instructions FrameScaler::best() {
    static const Instructions found = available(Instructions::Avx2) ? Instructions::Avx2 : Instructions::Portable;
    return found;
}

FrameScaler::FrameScaler(Instructions instructions) : kernels_(&portableKernels) {
    if (!available(instructions)) throw Failure("present: this processor cannot run the scaler's AVX2 rows");
#if defined(RIPPLE_SCALER_AVX2)
    if (instructions == Instructions::Avx2) kernels_ = &avx2Kernels;
#endif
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

    // Wide kernels read up to a block of eight past the last pixel they use.
    const std::size_t width = static_cast<std::size_t>(sourceWidth_), padded = width + 8;
    enlargedAcross_ = fit_.width >= sourceWidth_;
    edgeWeights_.assign(padded, 0);
    spreadBase_.assign(static_cast<std::size_t>(fit_.width) / 8 + 1, 0);
    spreadLane_.assign(static_cast<std::size_t>(fit_.width), 0);
    if (enlargedAcross_) {
        // A column's first source pixel never falls behind its block's
        // first one, nor more than seven ahead of it: at a scale of 1 or
        // more, each column moves on by one source pixel at most.
        for (std::int32_t i = 0; i < fit_.width; ++i) {
            const std::size_t t = columns_.from(i);
            const std::int32_t k = columns_.source[t];
            if (i % 8 == 0) spreadBase_[static_cast<std::size_t>(i / 8)] = k;
            const bool acrossEdge = columns_.to(i) - t == 2;
            if (acrossEdge) edgeWeights_[static_cast<std::size_t>(k)] = columns_.weight[t + 1];
            spreadLane_[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>((k - spreadBase_[static_cast<std::size_t>(i / 8)]) | (acrossEdge ? 8 : 0));
        }
    }
    for (auto& row : converted_) row.assign(padded, 0);
    convertedRow_ = {-1, -1};
    sums_.assign(4 * width, 0);
    sumLevels_.assign(padded, 0);
    blends_.assign(padded, 0);
    target.fill(0xFF000000u);
}

const std::uint32_t* FrameScaler::convertedRow(const MemorySurface& source, std::int32_t y) {
    const std::size_t slot = static_cast<std::size_t>(y) & 1u;
    std::uint32_t* const out = converted_[slot].data();
    if (convertedRow_[slot] == y) return out;
    convertedRow_[slot] = y;
    const std::uint8_t* in = source.bits() + y * source.pitch();
    const std::int32_t width = sourceWidth_;
    switch (sourceBits_) {
    case 8:
        kernels_->lookUp(out, in, paletteWords().data(), static_cast<std::size_t>(width));
        break;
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

void FrameScaler::buildRow(const MemorySurface& source, std::int32_t j, std::uint32_t* out) {
    const Kernels& k = *kernels_;
    const auto width = static_cast<std::size_t>(sourceWidth_);
    const std::size_t bytes = 4 * width, edges = width - 1;
    const std::size_t from = rows_.from(j), to = rows_.to(j);

    // A screen row inside one source row takes that row's colours; one
    // across an edge (or, below a scale of 1, over several rows) their sum
    // in 256ths of a level, rounded once at the end.
    const std::uint32_t* levels = nullptr;
    std::uint16_t* const sums = sums_.data();
    if (to - from == 1) {
        levels = convertedRow(source, rows_.source[from]);
    } else {
        const auto bytesOf = [](const std::uint32_t* row) { return reinterpret_cast<const std::uint8_t*>(row); };
        const std::uint8_t* upper = bytesOf(convertedRow(source, rows_.source[from]));
        const std::uint8_t* lower = bytesOf(convertedRow(source, rows_.source[from + 1]));
        k.weighTwoDown(sums, upper, rows_.weight[from], lower, rows_.weight[from + 1], bytes);
        for (std::size_t t = from + 2; t < to; ++t)
            k.addDown(sums, bytesOf(convertedRow(source, rows_.source[t])), rows_.weight[t], bytes);
    }

    if (!enlargedAcross_) {
        if (levels)
            averageAcross(out, reinterpret_cast<const std::uint8_t*>(levels), 8);
        else
            averageAcross(out, sums, 16);
        return;
    }
    std::uint32_t* const blends = blends_.data();
    if (levels) {
        k.blendLevels(blends, levels, edgeWeights_.data(), edges);
    } else {
        auto* sumLevels = sumLevels_.data();
        k.roundSums(reinterpret_cast<std::uint8_t*>(sumLevels), sums, bytes);
        k.blendSums(reinterpret_cast<std::uint8_t*>(blends), sums, edgeWeights_.data(), edges);
        levels = sumLevels;
    }
    k.spread(out, levels, blends, spreadBase_.data(), spreadLane_.data(), fit_.width);
}

template <typename Channel>
void FrameScaler::averageAcross(std::uint32_t* out, const Channel* row, unsigned shift) const {
    // A picture narrower than its source: each screen pixel sums its taps.
    // Shift is 8 for a row of levels and 16 for a row of 256ths.
    const std::int32_t* const begin = columns_.begin.data();
    const std::int32_t* const source = columns_.source.data();
    const std::uint16_t* const weight = columns_.weight.data();
    const std::uint32_t half = 1u << (shift - 1);
    for (std::int32_t i = 0; i < fit_.width; ++i) {
        std::uint8_t bytes[4];
        for (std::size_t c = 0; c < 4; ++c) {
            std::uint32_t sum = half;
            for (std::int32_t t = begin[i]; t < begin[i + 1]; ++t)
                sum += std::uint32_t{weight[t]} * row[4 * static_cast<std::size_t>(source[t]) + c];
            bytes[c] = static_cast<std::uint8_t>(sum >> shift);
        }
        std::memcpy(out + i, bytes, sizeof bytes);
    }
}

void FrameScaler::render(const MemorySurface& source, QImage& target) {
    if (target.format() != QImage::Format_RGB32) throw Failure("present: the target image is not 32-bit RGB");
    if (source.width() != sourceWidth_ || source.height() != sourceHeight_ || source.bitsPerPixel() != sourceBits_ ||
        target.width() != targetWidth_ || target.height() != targetHeight_)
        prepare(source, target);
    if (fit_.width == 0 || fit_.height == 0) return;

    // bits() once: every further access goes through these pointers, so the
    // image is detached (if ever) only here.
    std::uint8_t* const targetBits = target.bits();
    const std::ptrdiff_t targetPitch = target.bytesPerLine();
    const std::size_t rowBytes = static_cast<std::size_t>(fit_.width) * sizeof(std::uint32_t);
    convertedRow_ = {-1, -1}; // a new frame: nothing converted yet

    std::int32_t previousFlat = -1; // the source row of the last screen row inside one
    const std::uint32_t* previousOut = nullptr;
    for (std::int32_t j = 0; j < fit_.height; ++j) {
        auto* out = reinterpret_cast<std::uint32_t*>(targetBits + (fit_.y + j) * targetPitch) + fit_.x;
        const std::size_t t = rows_.from(j);
        const std::int32_t flat = rows_.to(j) - t == 1 ? rows_.source[t] : -1;
        if (flat >= 0 && flat == previousFlat) {
            // Enlarged rows repeat: copy the row just made.
            std::memcpy(out, previousOut, rowBytes);
        } else {
            buildRow(source, j, out);
        }
        previousFlat = flat;
        previousOut = out;
    }
}

} // namespace ripple::qt
