#include "platform/qt/bitmap/CompositeOverBlack.h"

#include <QPainter>

#include <utility>

namespace ripple::qt {

QImage compositeOverBlack(QImage picture) {
    if (!picture.hasAlphaChannel()) return picture;
    // Premultiplied, each channel is colour * alpha / 255, rounded exactly
    // (qPremultiply); black drawn behind then makes every pixel opaque
    // without changing its colour. Both in place, in Qt's own loops.
    // Deeper channels are brought to 8 bits first.
    QImage image = picture.format() == QImage::Format_ARGB32 ? std::move(picture)
                                                             : picture.convertToFormat(QImage::Format_ARGB32);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(image.rect(), Qt::black);
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

} // namespace ripple::qt
