#pragma once

// The widget that shows the emulated display's front buffer. It is a child
// covering the whole exclusive window: opaque, so that Qt never repaints the
// window beneath it when a frame is shown, and transparent for the mouse, so
// that every click still reaches the window itself. A repaint that the
// platform asks of it is passed on to the window's paint handler, except
// while the chain it shows is lost.

#include "platform/MemorySurface.h"
#include "platform/qt/display/FramePresenter.h"
#include "platform/qt/display/FrameScaler.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace ripple::qt {

class DisplayPresenter final : public QWidget, public FramePresenter {
    Q_OBJECT
public:
    // Covers parent and follows its size.
    explicit DisplayPresenter(QWidget* parent);

    // Shows front from the next paint on (and on later paints until another
    // frame is shown). The conversion happens at paint time, once per paint.
    void showFrame(std::weak_ptr<const MemorySurface> front) override;

    // The picture as last painted, in device pixels (for tests).
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void renderIfNeeded();
    bool frontIsLost() const;

    std::weak_ptr<const MemorySurface> front_;
    bool dirty_ = false;
    QImage picture_;
    FrameScaler scaler_;
};

} // namespace ripple::qt
