/*
 * Tells the daemon once on hold and again on each timer tick until release stops the timer; the
 * running timer is the only record of being held. For a real display the telling goes through an
 * XScreenSaverDaemon on Qt's X connection.
 */
#include "platform/qt/display/keepawake/XScreenSaverActivity.h"

#include "platform/qt/display/keepawake/XScreenSaverDaemon.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace ripple::qt {

XScreenSaverActivity::XScreenSaverActivity(std::function<void()> tell, std::unique_ptr<PeriodicTimer> timer)
    : tell_(std::move(tell)), timer_(std::move(timer)) {}

std::unique_ptr<XScreenSaverActivity> XScreenSaverActivity::forThisDisplay() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application != nullptr ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return nullptr;
    // The daemon watches every screen from the first one's root.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) return nullptr;
    // Shared because std::function needs a copyable callable, which a lambda owning a unique_ptr
    // is not.
    auto daemon = std::make_shared<XScreenSaverDaemon>(connection, screen->root);
    return std::make_unique<XScreenSaverActivity>([daemon] { daemon->deactivate(); }, makeQtPeriodicTimer());
}

void XScreenSaverActivity::hold() noexcept {
    if (timer_->active()) return;
    tell_();
    try {
        // The tick uses this object: timer_ is declared after tell_, so it is destroyed before the
        // function its ticks call.
        timer_->start(kPeriod, [this] { tell_(); });
    } catch (...) {
        // Without a timer the first tell is all the daemon hears.
    }
}

void XScreenSaverActivity::release() noexcept { timer_->stop(); }

} // namespace ripple::qt
