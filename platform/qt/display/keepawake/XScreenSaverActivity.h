#pragma once

// Keeps an xscreensaver daemon from blanking while held, by telling it that
// the user is active every 30 seconds, as its documentation asks of video
// players. xscreensaver 6 ignores the X server's screen saver reset and
// honours the desktop's D-Bus inhibit only through a companion program that
// needs logind, so neither of the other ways reaches it everywhere. Whether a
// daemon runs is asked at every tick: one started or ended during a session
// is found out at the next.

#include "platform/qt/display/keepawake/KeepAwake.h"
#include "platform/qt/display/keepawake/PeriodicTimer.h"

#include <chrono>
#include <functional>
#include <memory>

namespace ripple::qt {

class XScreenSaverActivity final : public KeepAwake {
public:
    // Half the shortest timeout xscreensaver offers (one minute), and rare
    // enough to cost nothing.
    static constexpr std::chrono::milliseconds kPeriod{30'000};

    // tell sends the daemon one DEACTIVATE when a daemon runs and does
    // nothing otherwise; it must not throw. timer paces the tells.
    XScreenSaverActivity(std::function<void()> tell, std::unique_ptr<PeriodicTimer> timer);
    // For the X server the application is connected to, on Qt's connection
    // and a timer of the event loop; null when it does not run on X11.
    static std::unique_ptr<XScreenSaverActivity> forThisDisplay();

    // Tells at once, then every period until released.
    void hold() noexcept override;
    void release() noexcept override;

private:
    std::function<void()> tell_;
    std::unique_ptr<PeriodicTimer> timer_;
};

} // namespace ripple::qt
