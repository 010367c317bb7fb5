#include "platform/qt/display/screen/DisplayExclusiveWindow.h"

#include "platform/qt/display/presenting/PresenterChoice.h"
#include "platform/qt/windows/ClickRequestTarget.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace ripple::qt {

namespace {

bool endsSession(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress: return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
    // The window manager's close (Alt+F4, its menu): the user leaves the
    // session, not the program.
    case QEvent::Close: return true;
    default: return false;
    }
}

} // namespace

DisplayExclusiveWindow::DisplayExclusiveWindow(QWidget* window, std::function<void(bool)> onActivation, bool pacedSwaps,
                                               std::shared_ptr<const GlStepFaults> glFaults)
    : origin_(window), window_(window), onActivation_(std::move(onActivation)) {
    savedFlags_ = window->windowFlags();
    savedState_ = window->windowState();
    savedGeometry_ = window->geometry();
    savedMinimumSize_ = window->minimumSize();
    savedMaximumSize_ = window->maximumSize();
    savedVisible_ = window->isVisible();
    savedScreen_ = window->screen();
    savedHasCursor_ = window->testAttribute(Qt::WA_SetCursor);
    savedCursor_ = window->cursor();

    // A window manager may ignore the request for full screen, and without
    // one nobody acts on it at all, so the window also places itself over
    // the whole screen, without a frame, whatever size limits it had.
    if (!(savedFlags_ & Qt::FramelessWindowHint)) {
        window->setWindowFlags(savedFlags_ | Qt::FramelessWindowHint);
        if (savedVisible_) window->show(); // changing the flags hides it
    }
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    presenter_ = std::make_unique<PresenterChoice>(window, pacedSwaps, std::move(glFaults));
    hidePointer();
    QScreen* screen = origin_.screen();
    if (screen != nullptr) window->setScreen(screen);
    screen_ = std::make_unique<SessionScreen>(window, screen, [this] { screenChanged(); });
    coverScreen();
    // Watching starts only now, so that the changes above are not taken for
    // the user switching away.
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &DisplayExclusiveWindow::windowGone);
}

DisplayExclusiveWindow::~DisplayExclusiveWindow() {
    if (window_ == nullptr) return;
    QWidget* w = window_.data();
    w->removeEventFilter(this);
    screen_.reset();
    presenter_.reset();
    w->hide();
    w->setWindowState(savedState_);
    if (w->windowFlags() != savedFlags_) w->setWindowFlags(savedFlags_);
    w->setMinimumSize(savedMinimumSize_);
    w->setMaximumSize(savedMaximumSize_);
    if (savedScreen_ != nullptr) w->setScreen(savedScreen_);
    w->setGeometry(savedGeometry_);
    restorePointer();
    if (savedVisible_) w->show();
    // Only a session the user was in: one they switched away from leaves the
    // focus where they took it.
    if (active_) origin_.giveFocusBack();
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
    if (QScreen* screen = screen_->screen()) w->setGeometry(screen->geometry());
    w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    if (w->isVisible()) {
        w->raise();
        w->activateWindow();
    }
}

// The presenter inherits the window's cursor, so the pointer is hidden over
// the whole screen.
void DisplayExclusiveWindow::hidePointer() { window_->setCursor(Qt::BlankCursor); }

void DisplayExclusiveWindow::restorePointer() {
    if (savedHasCursor_) window_->setCursor(savedCursor_);
    else window_->unsetCursor();
}

void DisplayExclusiveWindow::screenChanged() {
    // An inactive session stays out of the way; activation covers the screen
    // as it is by then.
    if (!active_ || window_ == nullptr) return;
    try {
        coverScreen();
    } catch (...) {
        // Called from Qt's signal dispatch; the window stays where it is.
    }
}

void DisplayExclusiveWindow::deactivated() {
    if (!active_) return;
    active_ = false;
    restorePointer();
    onActivation_(false);
    window_->showMinimized();
}

void DisplayExclusiveWindow::activated() {
    if (active_) return;
    active_ = true;
    hidePointer();
    coverScreen();
    onActivation_(true);
}

void DisplayExclusiveWindow::windowGone() {
    // A window destroyed under the session is lost for good; nothing of it
    // may be touched.
    if (!active_) return;
    active_ = false;
    onActivation_(false);
}

bool DisplayExclusiveWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_.data()) return false;
    if (auto* target = dynamic_cast<ClickRequestTarget*>(window_.data()); target != nullptr && endsSession(*event)) {
        // Asked for, not run here: the handler takes this object down. The
        // window is not closed meanwhile: ending the session is the handler's.
        event->setAccepted(event->type() != QEvent::Close);
        target->requestClick();
        return true;
    }
    try {
        switch (event->type()) {
        case QEvent::WindowDeactivate: deactivated(); break;
        case QEvent::WindowActivate: activated(); break;
        case QEvent::Show:
            // Whoever shows the window may have placed it first; the screen
            // is still ours.
            screen_->watchWindow();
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
