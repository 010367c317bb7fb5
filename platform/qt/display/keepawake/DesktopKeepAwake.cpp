#include "platform/qt/display/keepawake/DesktopKeepAwake.h"

#include "platform/qt/display/keepawake/ScreenSaverReset.h"
#include "platform/qt/display/keepawake/XScreenSaverActivity.h"
#include "platform/qt/windows/SessionBus.h"

#include <QGuiApplication>

namespace ripple::qt {

std::shared_ptr<KeepAwake> DesktopKeepAwake::forThisDesktop() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return nullptr;
    // Without a running session bus, a connection that is not connected: the
    // service counts as refused at once and the fallback holds.
    QDBusConnection bus = sessionBusIsRunning() ? QDBusConnection::sessionBus() : QDBusConnection(QString());
    return std::make_shared<DesktopKeepAwake>(std::move(bus), ScreenSaverReset::forThisDisplay(),
                                              XScreenSaverActivity::forThisDisplay());
}

DesktopKeepAwake::DesktopKeepAwake(QDBusConnection bus, std::unique_ptr<KeepAwake> fallback,
                                   std::unique_ptr<KeepAwake> alongside)
    : fallback_(std::move(fallback)), alongside_(std::move(alongside)),
      service_(std::move(bus), [this] { serviceRefused(); }) {}

void DesktopKeepAwake::hold() noexcept {
    held_ = true;
    if (alongside_) alongside_->hold();
    service_.hold();
}

void DesktopKeepAwake::release() noexcept {
    held_ = false;
    service_.release();
    if (fallback_) fallback_->release();
    if (alongside_) alongside_->release();
}

void DesktopKeepAwake::serviceRefused() noexcept {
    // The answer may come after the session has ended.
    if (held_ && fallback_) fallback_->hold();
}

} // namespace ripple::qt
