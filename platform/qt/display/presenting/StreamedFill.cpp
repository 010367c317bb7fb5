#include "platform/qt/display/presenting/StreamedFill.h"

#include "platform/qt/display/presenting/StreamedStores.h"

#include <QRect>

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ripple::qt {

namespace {

#if defined(__x86_64__)
// Whole 64-byte lines per store where the processor has them, as the
// scaler's rows are written: two stores of half a line may leave the
// processor apart and cost a read of the line at memory.
__attribute__((target("avx512f"))) void fillRowWide(std::uint32_t* out, std::size_t count, std::uint32_t colour) {
    while (count > 0 && (reinterpret_cast<std::uintptr_t>(out) & 63u) != 0) {
        *out++ = colour;
        --count;
    }
    const __m512i sixteen = _mm512_set1_epi32(static_cast<int>(colour));
    for (; count >= 16; count -= 16, out += 16) _mm512_stream_si512(reinterpret_cast<__m512i*>(out), sixteen);
    std::fill_n(out, count, colour);
}

void fillRow(std::uint32_t* out, std::size_t count, std::uint32_t colour) {
    // Up to the first 16-byte boundary one pixel at a time (the rows are
    // 4-byte aligned), then four at a time past the cache.
    while (count > 0 && (reinterpret_cast<std::uintptr_t>(out) & 15u) != 0) {
        *out++ = colour;
        --count;
    }
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    for (; count >= 4; count -= 4, out += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(out), four);
    std::fill_n(out, count, colour);
}
#else
void fillRow(std::uint32_t* out, std::size_t count, std::uint32_t colour) { std::fill_n(out, count, colour); }
#endif

} // namespace

void fillStreamed(QImage& target, const FrameFit& area, std::uint32_t colour) {
    const QRect r = QRect(area.x, area.y, area.width, area.height) & target.rect();
    if (r.isEmpty()) return;
#if defined(__x86_64__)
    static const auto row = __builtin_cpu_supports("avx512f") != 0 ? fillRowWide : fillRow;
#else
    const auto row = fillRow;
#endif
    uchar* const bits = target.bits();
    const std::ptrdiff_t pitch = target.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y)
        row(reinterpret_cast<std::uint32_t*>(bits + y * pitch) + r.left(), static_cast<std::size_t>(r.width()), colour);
    finishStreamedStores();
}

} // namespace ripple::qt
