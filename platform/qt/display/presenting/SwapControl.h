#pragma once

// What the OpenGL presenter's swaps do where the platform decides: how many
// refreshes a swap waits for, and when it returned. The presenter takes the
// platform's own (PlatformSwapControl); a test puts in one that stands for a
// driver it does not have, such as one that shows every second refresh.

#include <QOpenGLContext>
#include <QWindow>

#include <chrono>

namespace ripple::qt {

class SwapControl {
public:
    virtual ~SwapControl() = default;
    // With context current on window: from the next swap on, a swap waits for
    // `interval` refreshes (0: for none). False where the platform offers no
    // way to ask, and the swaps keep the interval they had.
    virtual bool setInterval(QOpenGLContext& context, QWindow& window, int interval) = 0;
    // A swap has just returned: when, on a steady clock.
    virtual std::chrono::nanoseconds swapReturned() = 0;
};

} // namespace ripple::qt
