/*
 * Holds two signal connections, one for the platform window changing screens and one for the
 * followed screen's geometry, and turns both into onChange_. A move switches the followed screen
 * before reporting it, so the callback already gets the new one from screen().
 */
#include "platform/qt/display/screen/SessionScreen.h"

#include <QGuiApplication>

namespace ripple::qt {

SessionScreen::SessionScreen(QWidget* window, QScreen* screen, std::function<void()> onChange)
    : window_(window), onChange_(std::move(onChange)) {
    follow(screen != nullptr ? screen : window->screen());
    watchWindow();
}

QScreen* SessionScreen::screen() const {
    return screen_ != nullptr ? screen_.data() : QGuiApplication::primaryScreen();
}

void SessionScreen::watchWindow() {
    QWindow* handle = window_ != nullptr ? window_->windowHandle() : nullptr;
    // An unchanged handle keeps its connection, so repeated calls cost nothing.
    if (handle == watched_) return;
    disconnect(movedConnection_);
    watched_ = handle;
    if (handle != nullptr) movedConnection_ = connect(handle, &QWindow::screenChanged, this, &SessionScreen::moved);
}

void SessionScreen::moved(QScreen* screen) {
    // Covering the screen moves the window onto it, which is no news.
    if (screen == nullptr || screen == screen_) return;
    follow(screen);
    onChange_();
}

void SessionScreen::follow(QScreen* screen) {
    // The old screen is let go first, or its later geometry changes would still run onChange_.
    disconnect(geometryConnection_);
    screen_ = screen;
    if (screen != nullptr)
        geometryConnection_ = connect(screen, &QScreen::geometryChanged, this, [this] { onChange_(); });
}

} // namespace ripple::qt
