#pragma once

// How one output's layer surface gets its frames: the newest frame of the
// emulated display scaled to the output's size in device pixels and shown
// on the surface. The raster presenter writes into shared-memory buffers;
// another (OpenGL ES over EGL, say) would keep its window over the same
// surface and present there, the session's pacing unchanged.

#include "platform/MemorySurface.h"

#include <cstdint>

namespace ripple::wayland {
class LayerSurface;
}

namespace ripple::qt {

// How the frame fills an output: inside it with black bars, or covering it
// with its edges cropped (--fill).
enum class OutputFit { Contain, Cover };

class OutputPresenter {
public:
    virtual ~OutputPresenter() = default;

    // Whether a frame of widthxheight device pixels can be presented now
    // (the raster presenter: a buffer the compositor does not hold).
    virtual bool canPresent(std::int32_t width, std::int32_t height) const = 0;
    // The size of the frames presented last, 0x0 before the first.
    virtual std::int32_t width() const = 0;
    virtual std::int32_t height() const = 0;
    // front scaled to widthxheight device pixels becomes surface's content
    // at scale, with a frame callback asked for. Only when canPresent().
    virtual void present(const MemorySurface& front, wayland::LayerSurface& surface, std::int32_t width,
                         std::int32_t height, std::int32_t scale) = 0;
};

} // namespace ripple::qt
