#pragma once

// One window's time as the exclusive full-screen window: while this object
// lives the window covers a whole screen without a border, with the
// presenter child over it, and its activation is watched.
//
// The screen is the one that holds the window the session was started from;
// the window covers it again when its geometry changes, and follows the
// window manager to another screen. Losing activation (another window takes
// the focus, the user switches away, the screen locks) is reported and the
// window gets out of the way (minimised); activation brings the full screen
// back; the window's destruction is a loss too. The pointer is hidden over
// the window while it is active. Escape, and the window manager's close of
// the window, end the session as a click on it does: they run its click
// handler.
//
// Destroying the object gives the desktop back: the window's flags, size
// limits, state, screen, geometry, cursor and visibility as they were before,
// and the focus to the window the session was started from when the session
// had it.

#include "platform/qt/display/presenting/FramePresenter.h"
#include "platform/qt/display/screen/SessionOrigin.h"
#include "platform/qt/display/screen/SessionScreen.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

namespace ripple::qt {

class GlStepFaults;
class PresenterChoice;

class DisplayExclusiveWindow final : public QObject {
    Q_OBJECT
public:
    // onActivation(false) when the window loses activation, (true) when it
    // gets it back. It must not throw.
    // pacedSwaps: the presenter may pace flips by its swap; glFaults: steps
    // of OpenGL made to fail (see PresenterChoice).
    DisplayExclusiveWindow(QWidget* window, std::function<void(bool)> onActivation, bool pacedSwaps = false,
                           std::shared_ptr<const GlStepFaults> glFaults = nullptr);
    ~DisplayExclusiveWindow() override;

    DisplayExclusiveWindow(const DisplayExclusiveWindow&) = delete;
    DisplayExclusiveWindow& operator=(const DisplayExclusiveWindow&) = delete;

    bool isActive() const { return active_; }
    QWidget* window() const { return window_.data(); }
    FramePresenter* presenter() const;
    // The refresh rate the window's screen reports (0 when unknown).
    double screenRefreshRate() const;

    // After the application has gone, nothing of Qt may be touched: the
    // destructor then only lets go.
    void abandon() noexcept;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void coverScreen();
    void screenChanged();
    void deactivated();
    void activated();
    void windowGone();
    void hidePointer();
    void restorePointer();

    SessionOrigin origin_;
    QPointer<QWidget> window_;
    std::unique_ptr<PresenterChoice> presenter_;
    std::function<void(bool)> onActivation_;
    bool active_ = true;
    // Gone first when the desktop is given back, so that putting the window
    // back is not taken for a move.
    std::unique_ptr<SessionScreen> screen_;

    Qt::WindowFlags savedFlags_;
    Qt::WindowStates savedState_;
    QPointer<QScreen> savedScreen_;
    QRect savedGeometry_;
    QSize savedMinimumSize_;
    QSize savedMaximumSize_;
    bool savedVisible_ = false;
    bool savedHasCursor_ = false; // its own, not its parent's
    QCursor savedCursor_;
};

} // namespace ripple::qt
