#pragma once

// The desktop's own ways of keeping the screen awake, together: its screen
// saver service on D-Bus, and, where the service is missing or refuses, a
// fallback (on X11, resetting the X screen saver); and whatever the service
// says, a way that holds alongside (on X11, telling a running xscreensaver
// the user is active, since it heeds neither of the others everywhere). On
// Wayland the service is the only way.

#include "platform/qt/display/keepawake/KeepAwake.h"
#include "platform/qt/display/keepawake/ScreenSaverInhibit.h"

#include <QDBusConnection>

#include <memory>

namespace ripple::qt {

class DesktopKeepAwake final : public KeepAwake {
public:
    // What the platform the application runs on offers; null where there is
    // no screen to keep awake (the offscreen and minimal platforms).
    static std::shared_ptr<KeepAwake> forThisDesktop();

    // Asks the service on bus; fallback (may be null) holds while it cannot,
    // alongside (may be null) whenever this holds.
    DesktopKeepAwake(QDBusConnection bus, std::unique_ptr<KeepAwake> fallback,
                     std::unique_ptr<KeepAwake> alongside = nullptr);

    void hold() noexcept override;
    void release() noexcept override;

private:
    void serviceRefused() noexcept;

    bool held_ = false;
    std::unique_ptr<KeepAwake> fallback_;
    std::unique_ptr<KeepAwake> alongside_;
    ScreenSaverInhibit service_; // last: its answers reach the members above
};

} // namespace ripple::qt
