#pragma once

// What the display device asks of whatever puts the front buffer on the
// monitor: the raster presenter, or the OpenGL one where the GPU can do it.

#include "platform/MemorySurface.h"

#include <memory>

namespace ripple::qt {

class FramePresenter {
public:
    // Shows front (the flipping chain's primary) now or at the next paint,
    // and on later repaints until another frame is shown. Must not throw.
    virtual void showFrame(std::weak_ptr<const MemorySurface> front) = 0;

    // True while showing a frame itself waits for the display's vertical
    // blank (or while the presenter is finding out whether it does): a flip
    // is then paced by the presenter, and the device's virtual refresh must
    // not add a wait of its own.
    virtual bool pacesFlips() const { return false; }

protected:
    ~FramePresenter() = default;
};

} // namespace ripple::qt
