#pragma once

// Keeps an X server's screen saver from starting by resetting its idle time
// every few seconds while held, as the user's input would: for desktops on
// X11 without a screen saver service. The resets come from a timer of the
// event loop, which the session's loop runs between frames, never from a
// frame itself.

#include "platform/qt/display/keepawake/KeepAwake.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace ripple::qt {

class ScreenSaverReset final : public KeepAwake {
public:
    // Well under the shortest timeout anyone sets (xset s 5), and rare
    // enough to cost nothing.
    static constexpr std::chrono::milliseconds kPeriod{2000};

    // reset resets the screen saver's idle time once; it must not throw.
    explicit ScreenSaverReset(std::function<void()> reset);
    // For the X server the application is connected to; null when it does
    // not run on X11.
    static std::unique_ptr<ScreenSaverReset> forThisDisplay();

    // Resets at once, then every period until released.
    void hold() noexcept override;
    void release() noexcept override;
    bool resetting() const { return timer_.isActive(); }

private:
    std::function<void()> reset_;
    QTimer timer_;
};

} // namespace ripple::qt
