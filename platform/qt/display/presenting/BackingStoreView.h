#pragma once

// The part of a window's backing store that one widget covers, as an image
// of 32-bit RGB words over the very pixels the window system is handed, so
// that the display's picture is written there once and never copied again.
// The platforms hand out their backing stores as premultiplied ARGB or as
// RGB words; an RGB32 picture (every alpha byte 0xFF) is the same bytes in
// either. A platform may page between a few buffers; a view is kept for
// each, so that painting a frame makes no new image.

#include <QImage>
#include <QRect>

#include <array>
#include <cstddef>

namespace ripple::qt {

class BackingStoreView {
public:
    // An image over area (in device pixels) of store, valid while store's
    // pixels stay where they are; null when store does not hold 32-bit RGB
    // words or area does not lie inside it.
    QImage* over(QImage& store, const QRect& area);

private:
    std::array<QImage, 4> views_;
    std::size_t next_ = 0; // the view that the next new buffer replaces
};

} // namespace ripple::qt
