#include "platform/wayland/ActivityWatch.h"

#include <cmath>

namespace ripple::wayland {

void ActivityWatch::pointerEntered(const void* surface, double x, double y) {
    if (entered_ && surface == surface_) return; // back where it started: the first place counts
    surface_ = surface;
    originX_ = x;
    originY_ = y;
    entered_ = true;
}

bool ActivityWatch::pointerMoved(double x, double y) const {
    if (!entered_) return false; // motion comes only after an enter; nothing to measure from
    return std::abs(x - originX_) > kMotionAllowance || std::abs(y - originY_) > kMotionAllowance;
}

} // namespace ripple::wayland
