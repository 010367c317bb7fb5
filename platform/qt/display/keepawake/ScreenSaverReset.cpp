/*
 * Resets the X server's idle time at once on hold, then from a repeating timer, through a function
 * given at construction; for a real display that function sends the request on Qt's own X
 * connection.
 */
#include "platform/qt/display/keepawake/ScreenSaverReset.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace ripple::qt {

ScreenSaverReset::ScreenSaverReset(std::function<void()> reset) : reset_(std::move(reset)) {
    timer_.setInterval(kPeriod);
    QObject::connect(&timer_, &QTimer::timeout, [this] { reset_(); });
}

std::unique_ptr<ScreenSaverReset> ScreenSaverReset::forThisDisplay() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application != nullptr ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return nullptr;
    return std::make_unique<ScreenSaverReset>([connection] {
        xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
        // xcb only queues a request: without the flush the reset could sit in the buffer until the
        // saver has started.
        xcb_flush(connection);
    });
}

void ScreenSaverReset::hold() noexcept {
    if (timer_.isActive()) return;
    reset_();
    timer_.start();
}

void ScreenSaverReset::release() noexcept { timer_.stop(); }

} // namespace ripple::qt
