#pragma once

// Asks the desktop's screen saver service (org.freedesktop.ScreenSaver on the
// session bus, offered by desktops on X11 and on Wayland) to keep the screen
// awake while held. No call waits for its answer: a slow or missing service
// must not hold up the session. When there is no bus, no service, or the
// service refuses, onRefused runs, once per hold, so that something else can
// keep the screen awake instead.

#include "platform/qt/display/keepawake/KeepAwake.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

namespace ripple::qt {

class ScreenSaverInhibit final : public QObject, public KeepAwake {
    Q_OBJECT
public:
    // onRefused must not throw.
    ScreenSaverInhibit(QDBusConnection bus, std::function<void()> onRefused);
    ~ScreenSaverInhibit() override;

    void hold() noexcept override;
    void release() noexcept override;
    // The service has granted the request and it stands.
    bool granted() const { return cookie_.has_value(); }

private:
    void answered(QDBusPendingCallWatcher* call);
    void refused() noexcept;
    void uninhibit(std::uint32_t cookie);

    QDBusConnection bus_;
    std::function<void()> onRefused_;
    bool wanted_ = false;
    QPointer<QDBusPendingCallWatcher> asking_;
    std::optional<std::uint32_t> cookie_; // the service's name for our request
};

} // namespace ripple::qt
