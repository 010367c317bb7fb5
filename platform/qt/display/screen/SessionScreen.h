#pragma once

// The screen a full-screen session covers, followed while the session lasts.
// The window moving to another screen (the window manager moves it, its
// monitor goes away) and a change of the screen's geometry (a new
// resolution, a turned monitor) are reported, so that the window covers its
// screen again and the picture is fitted to it anew.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace ripple::qt {

class SessionScreen final : public QObject {
    Q_OBJECT
public:
    // Follows window from screen on (its own screen when null); onChange
    // runs after each change and must not throw.
    SessionScreen(QWidget* window, QScreen* screen, std::function<void()> onChange);

    // The screen to cover; the primary one once it has gone away, null only
    // without any screen.
    QScreen* screen() const;
    // Watches the window's platform window, which Qt makes when the window is
    // shown and may make anew; call it after each show.
    void watchWindow();

private:
    void moved(QScreen* screen);
    void follow(QScreen* screen);

    QPointer<QWidget> window_;
    QPointer<QWindow> watched_;
    QPointer<QScreen> screen_;
    std::function<void()> onChange_;
    QMetaObject::Connection movedConnection_;
    QMetaObject::Connection geometryConnection_;
};

} // namespace ripple::qt
