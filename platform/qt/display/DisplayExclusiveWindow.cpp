#include "platform/qt/display/DisplayExclusiveWindow.h"

#include "platform/qt/display/PresenterChoice.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace ripple::qt {

DisplayExclusiveWindow::DisplayExclusiveWindow(QWidget* window, std::function<void(bool)> onActivation,
                                               bool pacedSwaps)
    : window_(window), onActivation_(std::move(onActivation)) {
    savedFlags_ = window->windowFlags();
    savedState_ = window->windowState();
    savedGeometry_ = window->geometry();
    savedMinimumSize_ = window->minimumSize();
    savedMaximumSize_ = window->maximumSize();
    savedVisible_ = window->isVisible();

    // A window manager may ignore the request for full screen, and without
    // one nobody acts on it at all, so the window also places itself over
    // the whole screen, without a frame, whatever size limits it had.
    if (!(savedFlags_ & Qt::FramelessWindowHint)) {
        window->setWindowFlags(savedFlags_ | Qt::FramelessWindowHint);
        if (savedVisible_) window->show(); // changing the flags hides it
    }
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    presenter_ = std::make_unique<PresenterChoice>(window, pacedSwaps);
    coverScreen();
    // Watching starts only now, so that the changes above are not taken for
    // the user switching away.
    window->installEventFilter(this);
}

DisplayExclusiveWindow::~DisplayExclusiveWindow() {
    if (window_ == nullptr) return;
    QWidget* w = window_.data();
    w->removeEventFilter(this);
    presenter_.reset();
    w->hide();
    w->setWindowState(savedState_);
    if (w->windowFlags() != savedFlags_) w->setWindowFlags(savedFlags_);
    w->setMinimumSize(savedMinimumSize_);
    w->setMaximumSize(savedMaximumSize_);
    w->setGeometry(savedGeometry_);
    if (savedVisible_) w->show();
}

void DisplayExclusiveWindow::abandon() noexcept {
    window_.clear();
    if (presenter_) presenter_->abandon();
}

FramePresenter* DisplayExclusiveWindow::presenter() const { return presenter_ ? presenter_->presenter() : nullptr; }

double DisplayExclusiveWindow::screenRefreshRate() const {
    const QScreen* screen = window_ ? window_->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->refreshRate() : 0.0;
}

void DisplayExclusiveWindow::coverScreen() {
    QWidget* w = window_.data();
    QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) w->setGeometry(screen->geometry());
    w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    if (w->isVisible()) {
        w->raise();
        w->activateWindow();
    }
}

void DisplayExclusiveWindow::deactivated() {
    if (!active_) return;
    active_ = false;
    onActivation_(false);
    window_->showMinimized();
}

void DisplayExclusiveWindow::activated() {
    if (active_) return;
    active_ = true;
    coverScreen();
    onActivation_(true);
}

bool DisplayExclusiveWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_.data()) return false;
    try {
        switch (event->type()) {
        case QEvent::WindowDeactivate: deactivated(); break;
        case QEvent::WindowActivate: activated(); break;
        case QEvent::Show:
            // Whoever shows the window may have placed it first; the screen
            // is still ours.
            if (active_) coverScreen();
            break;
        default: break;
        }
    } catch (...) {
        // Nothing may leave Qt's event dispatch; the state above stays as it is.
    }
    return false;
}

} // namespace ripple::qt
