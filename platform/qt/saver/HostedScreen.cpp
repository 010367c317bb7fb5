#include "platform/qt/saver/HostedScreen.h"

#include "platform/Failure.h"
#include "platform/qt/display/pacing/ScreenRefresh.h"
#include "platform/qt/display/presenting/PacedFlip.h"

#include <QPalette>
#include <QScreen>

namespace ripple::qt {

HostedScreen::HostedScreen(HostWindow& host, FrameFitMode fit) : host_(host) {
    foreign_.reset(QWindow::fromWinId(host.id()));
    if (foreign_ == nullptr) throw Failure("the window system cannot draw in a window of another program");
    // Over the root window ours is a top-level one, which no window manager
    // may frame or move.
    widget_ = std::make_unique<QWidget>(
        nullptr, host.isRoot() ? Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint : Qt::FramelessWindowHint);
    // Black wherever no frame is drawn yet.
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
    widget_->setAttribute(Qt::WA_NativeWindow);
    widget_->winId();
    widget_->windowHandle()->setParent(foreign_.get());
    widget_->setGeometry(0, 0, host.size().width(), host.size().height());
    // The presenter follows our window's size, as it follows the exclusive
    // window's in a session; the swap paces only when no refresh of ours does.
    presenter_ = std::make_unique<PresenterChoice>(widget_.get(), true, nullptr, fit);
    widget_->show();
    connect(&host_, &HostWindow::resized, this, &HostedScreen::follow);
    QScreen* screen = widget_->screen();
    refresh_ = screenRefresh(screen != nullptr ? screen->refreshRate() : 0.0, widget_.get());
}

HostedScreen::~HostedScreen() {
    // The presenter is a child of our window and goes first.
    presenter_.reset();
    widget_.reset();
}

void HostedScreen::follow(QSize size) { widget_->resize(size); }

void HostedScreen::flip(const std::shared_ptr<MemorySurface>& front, MemorySurface& back) {
    pacedFlip({refresh_.get(), false}, presenter_->presenter(), front, back);
}

} // namespace ripple::qt
