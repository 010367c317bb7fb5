#include "platform/qt/display/keepawake/ScreenSaverInhibit.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QString>

namespace ripple::qt {

namespace {

QDBusMessage screenSaverCall(const char* method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), QString::fromLatin1(method));
}

} // namespace

ScreenSaverInhibit::ScreenSaverInhibit(QDBusConnection bus, std::function<void()> onRefused)
    : bus_(std::move(bus)), onRefused_(std::move(onRefused)) {}

ScreenSaverInhibit::~ScreenSaverInhibit() { release(); }

void ScreenSaverInhibit::hold() noexcept {
    wanted_ = true;
    if (cookie_ || asking_) return;
    try {
        if (!bus_.isConnected()) {
            refused();
            return;
        }
        QDBusMessage inhibit = screenSaverCall("Inhibit");
        const QString application = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("ripple")
                                                                                  : QCoreApplication::applicationName();
        inhibit << application << QStringLiteral("A full-screen animation is running");
        asking_ = new QDBusPendingCallWatcher(bus_.asyncCall(inhibit), this);
        connect(asking_, &QDBusPendingCallWatcher::finished, this, &ScreenSaverInhibit::answered);
    } catch (...) {
        refused();
    }
}

void ScreenSaverInhibit::answered(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<std::uint32_t> reply = *call;
    if (reply.isError()) {
        if (wanted_) refused();
        return;
    }
    if (wanted_) {
        cookie_ = reply.value();
        return;
    }
    // Released while we asked: the request is taken back at once.
    try {
        uninhibit(reply.value());
    } catch (...) {
        // Nothing may leave Qt's signal dispatch; leaving the bus takes it back.
    }
}

void ScreenSaverInhibit::release() noexcept {
    wanted_ = false;
    if (!cookie_) return;
    const std::uint32_t cookie = *cookie_;
    cookie_.reset();
    // Without the application nothing of Qt may be used; the service lets go
    // of a program's requests when the program leaves the bus.
    if (QCoreApplication::instance() == nullptr) return;
    try {
        uninhibit(cookie);
    } catch (...) {
        // As above: leaving the bus takes the request back.
    }
}

void ScreenSaverInhibit::refused() noexcept {
    if (onRefused_) onRefused_();
}

void ScreenSaverInhibit::uninhibit(std::uint32_t cookie) {
    QDBusMessage call = screenSaverCall("UnInhibit");
    call << cookie;
    bus_.send(call); // no answer to wait for
}

} // namespace ripple::qt
