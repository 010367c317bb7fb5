/*
 * Paints black the pixels whose samples equal the picture's transparent colour, and hands the
 * picture back as it came when it declares none. Sixteen-bit samples are compared at full depth;
 * for the lower depths the key is widened to 8 bits first.
 */
#include "platform/qt/bitmap/PngColourKey.h"

#include <QRgba64>

#include <algorithm>

namespace ripple::qt {

QImage applyColourKey(QImage opaque, const PngLayout& layout) {
    if (!layout.colourKey) return opaque;
    const std::array<std::uint16_t, 3>& key = *layout.colourKey;
    if (layout.bitDepth == 16) {
        // Read without the key, a 16-bit picture keeps every sample exactly.
        QImage image = opaque.convertToFormat(QImage::Format_RGBX64);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgba64*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (row[x].red() == key[0] && row[x].green() == key[1] && row[x].blue() == key[2])
                    row[x] = QRgba64::fromRgba64(0, 0, 0, 0xffff);
        }
        return image;
    }
    // At 8 bits and fewer, widening a sample to 8 bits keeps samples apart.
    const std::uint32_t max = (1u << layout.bitDepth) - 1;
    // A sample above the depth's range can match no pixel. At 4 bits max is 15, and a key of 16
    // would widen to 272, which qRgb cuts to 16.
    if (std::any_of(key.begin(), key.end(), [&](std::uint16_t v) { return v > max; })) return opaque;
    // At 2 bits, samples 0 to 3 become 0, 85, 170 and 255.
    const auto widened = [&](std::uint16_t v) { return static_cast<int>(v * 255u / max); };
    const QRgb keyColour = qRgb(widened(key[0]), widened(key[1]), widened(key[2]));
    QImage image = opaque.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == keyColour) row[x] = qRgb(0, 0, 0);
    }
    return image;
}

} // namespace ripple::qt
