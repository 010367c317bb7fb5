/*
 * Multiplies each pixel by its alpha in a 32-bit copy, leaving the caller's picture unchanged.
 */
#include "platform/qt/bitmap/CompositeOverBlack.h"

namespace ripple::qt {

QImage compositeOverBlack(const QImage& picture) {
    if (!picture.hasAlphaChannel()) return picture;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // qPremultiply rounds colour * alpha / 255 exactly.
        for (int x = 0; x < image.width(); ++x) row[x] = qPremultiply(row[x]) | 0xff000000u;
    }
    // Only relabels the pixels, which is enough because each alpha byte is already 255.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

} // namespace ripple::qt
