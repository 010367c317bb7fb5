#include "platform/qt/display/presenting/StreamedFill.h"

#include <QRect>

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ripple::qt {

void fillStreamed(QImage& target, const FrameFit& area, std::uint32_t colour) {
    const QRect r = QRect(area.x, area.y, area.width, area.height) & target.rect();
    if (r.isEmpty()) return;
    uchar* const bits = target.bits();
    const std::ptrdiff_t pitch = target.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(bits + y * pitch) + r.left();
        std::size_t count = static_cast<std::size_t>(r.width());
#if defined(__x86_64__)
        // Up to the first 16-byte boundary one pixel at a time (the rows are
        // 4-byte aligned), then four at a time past the cache.
        while (count > 0 && (reinterpret_cast<std::uintptr_t>(out) & 15u) != 0) {
            *out++ = colour;
            --count;
        }
        const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
        for (; count >= 4; count -= 4, out += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(out), four);
#endif
        std::fill_n(out, count, colour);
    }
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

} // namespace ripple::qt
