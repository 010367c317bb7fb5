#pragma once

// The widget that shows the emulated display's front buffer. It is a child
// covering the whole exclusive window: opaque, so that Qt never repaints the
// window beneath it when a frame is shown, and transparent for the mouse, so
// that every click still reaches the window itself. A repaint that the
// platform asks of it is passed on to the window's paint handler, except
// while the chain it shows is lost.
//
// The picture is scaled straight into the window's backing store, the image
// the window system is handed, and a frame writes and flushes only the
// picture's rectangle: the bars around it are painted when the size changes
// or the platform asks for a repaint, and never by a frame. Where painting
// does not go to a backing-store image (a grab into a pixmap, a platform
// without raster backing stores) the picture is made in an image of our own
// and copied.
//
// On X11 (and offscreen), whose backing store is one image that stays in
// place, a frame after the first is written there as it is shown, outside
// Qt's paint cycle, and flushed: no repaint is asked for. Qt's X11 backing
// store makes a round trip to the X server before each paint over what it
// flushed last, to be sure the server has read it; a frame comes a refresh
// period after the last flush, long after the server took it. Elsewhere
// (Wayland pages between buffers that the compositor hands back) a frame
// asks for a repaint of the picture's rectangle.

#include "platform/MemorySurface.h"
#include "platform/qt/display/presenting/BackingStoreView.h"
#include "platform/qt/display/presenting/FramePresenter.h"
#include "platform/qt/display/presenting/FrameScaler.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

class QPainter;

namespace ripple::qt {

class RasterPresenter final : public QWidget, public FramePresenter {
    Q_OBJECT
public:
    // How frames reach the backing store: written as they are shown, or
    // through a repaint of the picture's rectangle.
    enum class FrameWrites { Straight, ThroughRepaint };
    // The way for the platform of that name.
    static FrameWrites frameWritesOn(const QString& platformName);

    // Covers parent and follows its size; frames go the platform's way.
    explicit RasterPresenter(QWidget* parent);

    // Another way for the frames from now on (the tests try both).
    void setFrameWrites(FrameWrites writes) { frameWrites_ = writes; }
    // Inside the widget with bars (unless set), or covering it with the
    // edges cropped; the next paint makes all of it afresh.
    void setFitMode(FrameFitMode mode);

    // Shows front from the next paint on (and on later paints until another
    // frame is shown). The conversion happens at paint time, once per paint.
    void showFrame(std::weak_ptr<const MemorySurface> front) override;

    // What the window system has of this widget, in device pixels (for
    // tests): its part of the backing store, or the picture of our own when
    // painting went through that.
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SourceShape {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t bitsPerPixel = 0;
        friend bool operator==(const SourceShape&, const SourceShape&) = default;
    };

    // The backing store's pixels under this widget, or null when painting
    // does not go there.
    QImage* backingStoreTarget(const QPainter& painter);
    // The picture into target, and black over the rest of area (in
    // target's pixels): every pixel there is written, once.
    void paintInto(QImage& target, const QRect& area);
    // The picture over target, scaled from front (in the floor build, one
    // streamed colour over its rectangle); where it lies. Every frame's
    // picture is written here, through a repaint or straight.
    FrameFit writePicture(const MemorySurface& front, QImage& target);
    void paintThroughOwnPicture(QPainter& painter);
    // Writes front into the backing store where the last paint put the
    // picture, and flushes it; false (having written nothing) when that
    // place is not known to be the same.
    bool writeStraight(const MemorySurface& front);
    bool frontIsLost() const;

    std::weak_ptr<const MemorySurface> front_;
    FrameWrites frameWrites_;
    bool dirty_ = false;
    // What a frame repaints, in logical coordinates: the picture's rectangle
    // as last painted, for a source of pictureSource_; empty before that.
    // A change of the widget's size or device pixel ratio repaints all of
    // it anyway, which sets it anew.
    QRect pictureRect_;
    SourceShape pictureSource_;
    // Where the last paint into the backing store went, in device pixels.
    QRect backingStoreArea_;
    BackingStoreView backingStore_;
    QImage ownPicture_;
    FrameScaler scaler_;
};

} // namespace ripple::qt
