#include "platform/qt/display/DisplayPresenter.h"

#include "platform/qt/windows/PaintRequestTarget.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace ripple::qt {

DisplayPresenter::DisplayPresenter(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    show();
}

void DisplayPresenter::showFrame(std::weak_ptr<const MemorySurface> front) {
    front_ = std::move(front);
    dirty_ = true;
    update();
}

bool DisplayPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void DisplayPresenter::renderIfNeeded() {
    // The picture is kept in device pixels, so that a screen with a device
    // pixel ratio above 1 still gets one sharp source pixel per block.
    const qreal ratio = devicePixelRatioF();
    const int w = static_cast<int>(std::lround(width() * ratio)), h = static_cast<int>(std::lround(height() * ratio));
    if (picture_.width() != w || picture_.height() != h || picture_.devicePixelRatio() != ratio) {
        picture_ = QImage(w, h, QImage::Format_RGB32);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(0xFF000000u);
        dirty_ = true;
    }
    if (!dirty_) return;
    dirty_ = false;
    if (const std::shared_ptr<const MemorySurface> front = front_.lock()) scaler_.render(*front, picture_);
}

bool DisplayPresenter::frontIsLost() const {
    const std::shared_ptr<const MemorySurface> front = front_.lock();
    return front != nullptr && front->isLost();
}

void DisplayPresenter::paintEvent(QPaintEvent* event) {
    // We cover the window entirely, so Qt gives it no paint events of its
    // own: a repaint that no new frame asked for (an exposure, the first
    // show) is the platform's, and the window's paint handler is told.
    // Not while the flipping chain is lost: the handler's frame step would
    // run inside the program's own step while that one waits for the screen
    // to come back, find exclusive mode usable again and clear the note that
    // the surfaces were lost, so that neither step restores them. The first
    // frame after the restore repaints anyway.
    if (!dirty_ && !frontIsLost())
        if (auto* target = dynamic_cast<PaintRequestTarget*>(parentWidget())) target->requestPaint();
    QPainter painter(this);
    try {
        renderIfNeeded();
        // Same size in device pixels: a plain copy, clipped to what needs painting.
        painter.drawImage(QPointF(0, 0), picture_);
    } catch (...) {
        // Nothing may leave a paint event; show black rather than a stale frame.
        painter.fillRect(event->rect(), Qt::black);
    }
}

} // namespace ripple::qt
