#pragma once

// One window's time as the exclusive full-screen window: while this object
// lives the window covers its whole screen without a border, with the
// presenter child over it, and its activation is watched. Losing activation
// (another window takes the focus, the user switches away, the screen locks)
// is reported and the window gets out of the way (minimised); activation
// brings the full screen back. Destroying the object gives the desktop back:
// the window's flags, size limits, state, geometry and visibility as they
// were before.

#include "platform/qt/display/FramePresenter.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

namespace ripple::qt {

class PresenterChoice;

class DisplayExclusiveWindow final : public QObject {
    Q_OBJECT
public:
    // onActivation(false) when the window loses activation, (true) when it
    // gets it back. It must not throw.
    // pacedSwaps: the presenter may pace flips by its swap (see PresenterChoice).
    DisplayExclusiveWindow(QWidget* window, std::function<void(bool)> onActivation, bool pacedSwaps = false);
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
    void deactivated();
    void activated();

    QPointer<QWidget> window_;
    std::unique_ptr<PresenterChoice> presenter_;
    std::function<void(bool)> onActivation_;
    bool active_ = true;

    Qt::WindowFlags savedFlags_;
    Qt::WindowStates savedState_;
    QRect savedGeometry_;
    QSize savedMinimumSize_;
    QSize savedMaximumSize_;
    bool savedVisible_ = false;
};

} // namespace ripple::qt
