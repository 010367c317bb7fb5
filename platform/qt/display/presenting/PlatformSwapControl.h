#pragma once

// The swap interval as the platform sets it once the window exists: Qt asks
// for the window format's interval when the context is first made current
// on it, and only then, so a later change goes to the platform's own
// function — GLX's swap-control extensions on X11, eglSwapInterval on EGL.
// Not on Wayland, where Qt sets it again before every swap.

#include "platform/qt/display/presenting/SwapControl.h"

namespace ripple::qt {

class PlatformSwapControl final : public SwapControl {
public:
    bool setInterval(QOpenGLContext& context, QWindow& window, int interval) override;
    std::chrono::nanoseconds swapReturned() override;
};

} // namespace ripple::qt
