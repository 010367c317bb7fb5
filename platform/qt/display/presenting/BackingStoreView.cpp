#include "platform/qt/display/presenting/BackingStoreView.h"

#include <cstdint>

namespace ripple::qt {

namespace {

bool holdsRgbWords(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

QImage* BackingStoreView::over(QImage& store, const QRect& area) {
    if (!holdsRgbWords(store.format()) || area.isEmpty() || !store.rect().contains(area)) return nullptr;
    // Not bits(): that would detach a store that someone else also holds and
    // leave the window system's pixels behind. These are the pixels being
    // painted right now, the painter's own device.
    uchar* const first = const_cast<uchar*>(store.constBits()) + area.y() * store.bytesPerLine() +
                         area.x() * std::int64_t{sizeof(std::uint32_t)};
    for (QImage& view : views_)
        if (view.constBits() == first && view.size() == area.size() && view.bytesPerLine() == store.bytesPerLine())
            return &view;
    QImage& fresh = views_[next_];
    next_ = (next_ + 1) % views_.size();
    fresh = QImage(first, area.width(), area.height(), store.bytesPerLine(), QImage::Format_RGB32);
    fresh.setDevicePixelRatio(store.devicePixelRatio());
    return &fresh;
}

} // namespace ripple::qt
