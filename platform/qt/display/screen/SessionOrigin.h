#pragma once

// The window a full-screen session starts from: the application's active
// window, or else another of its windows on screen (the options window). The
// session takes the monitor that holds it, not the primary one, and gives it
// the focus back at the end: without a window manager nobody else would, and
// the keyboard would stay with the root window until the user clicks.

#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace ripple::qt {

class SessionOrigin {
public:
    // Looks for it now, among the windows other than exclusive.
    explicit SessionOrigin(const QWidget* exclusive);

    // The screen under the middle of the window; null when there is no window.
    QScreen* screen() const;
    // Raises and activates the window, if it is still on screen.
    void giveFocusBack() const;

private:
    QPointer<QWidget> window_;
};

} // namespace ripple::qt
