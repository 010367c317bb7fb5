#include "platform/qt/display/presenting/RasterPresenter.h"

#include "platform/qt/display/presenting/StreamedFill.h"
#include "platform/qt/windows/PaintRequestTarget.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace ripple::qt {

namespace {

constexpr QRgb kBlack = 0xFF000000u;

// A rectangle of device pixels in logical coordinates, rounded outwards, so
// that a repaint of it reaches every one of those pixels.
QRect logicalRect(const QRect& r, qreal ratio) {
    return QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
}

// The part of the picture inside target: all of it unless it covers target.
QRect shownPart(const FrameFit& fit, const QImage& target) {
    return QRect(fit.x, fit.y, fit.width, fit.height) & target.rect();
}

// The device pixels of a logical rectangle, rounded outwards: all that the
// platform may clear and flush for it.
QRect deviceRect(const QRect& logical, qreal ratio) {
    return QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio)
        .toAlignedRect();
}

void fillBlack(QImage& target, const QRect& r) {
    const QRect clipped = r & target.rect();
    if (clipped.isEmpty()) return;
    uchar* const bits = target.bits();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(bits + y * target.bytesPerLine()) + clipped.left(), clipped.width(),
                    kBlack);
}

// Black over the part of area that the picture does not cover: the bars,
// or the slivers of them that a repaint of the picture's logical rectangle
// reaches at a fractional device pixel ratio.
void fillAround(QImage& target, const QRect& area, const FrameFit& fit) {
    const QRect picture(fit.x, fit.y, fit.width, fit.height);
    if (picture.isEmpty()) {
        fillBlack(target, area);
        return;
    }
    fillBlack(target, QRect(QPoint(area.left(), area.top()), QPoint(area.right(), picture.top() - 1)));
    fillBlack(target, QRect(QPoint(area.left(), picture.bottom() + 1), QPoint(area.right(), area.bottom())));
    const int top = std::max(area.top(), picture.top()), bottom = std::min(area.bottom(), picture.bottom());
    fillBlack(target, QRect(QPoint(area.left(), top), QPoint(picture.left() - 1, bottom)));
    fillBlack(target, QRect(QPoint(picture.right() + 1, top), QPoint(area.right(), bottom)));
}

} // namespace

RasterPresenter::FrameWrites RasterPresenter::frameWritesOn(const QString& platformName) {
    return platformName == QLatin1String("xcb") || platformName == QLatin1String("offscreen")
               ? FrameWrites::Straight
               : FrameWrites::ThroughRepaint;
}

RasterPresenter::RasterPresenter(QWidget* parent)
    : QWidget(parent), frameWrites_(frameWritesOn(QGuiApplication::platformName())) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    show();
}

void RasterPresenter::showFrame(std::weak_ptr<const MemorySurface> front) {
    front_ = std::move(front);
    // Where the last picture went, as long as this one has its size: a
    // source of another size moves the bars.
    const std::shared_ptr<const MemorySurface> shown = front_.lock();
    const bool samePlace = shown != nullptr && !pictureRect_.isEmpty() &&
                           SourceShape{shown->width(), shown->height(), shown->bitsPerPixel()} == pictureSource_;
    if (samePlace && frameWrites_ == FrameWrites::Straight && writeStraight(*shown)) return;
    dirty_ = true;
    if (samePlace) update(pictureRect_);
    else update();
}

bool RasterPresenter::writeStraight(const MemorySurface& front) {
    QBackingStore* store = backingStore();
    if (store == nullptr || !isVisible() || testAttribute(Qt::WA_WState_InPaintEvent) || front.isLost()) return false;
    // No region: the store neither clears nor waits for the X server (see
    // the top of the header); the picture is all this writes.
    store->beginPaint(QRegion());
    struct EndPaint {
        QBackingStore* store;
        ~EndPaint() { store->endPaint(); }
    } const endPaint{store};
    QPaintDevice* device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return false;
    auto& image = *static_cast<QImage*>(device);
    // Where this widget lies in the store now, as the last paint found it.
    const QPoint offset = mapTo(window(), QPoint(0, 0));
    if (deviceRect(QRect(offset, size()), image.devicePixelRatio()) != backingStoreArea_) return false;
    QImage* target = backingStore_.over(image, backingStoreArea_);
    if (target == nullptr) return false;
    // The same source and target sizes as the last paint: the same fit.
    writePicture(front, *target);
    store->flush(QRegion(pictureRect_.translated(offset)));
    return true;
}

void RasterPresenter::setFitMode(FrameFitMode mode) {
    if (mode == scaler_.fitMode()) return;
    scaler_.setFitMode(mode);
    pictureRect_ = QRect();
    update();
}

bool RasterPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

bool RasterPresenter::frontIsLost() const {
    const std::shared_ptr<const MemorySurface> front = front_.lock();
    return front != nullptr && front->isLost();
}

QImage* RasterPresenter::backingStoreTarget(const QPainter& painter) {
    QBackingStore* store = backingStore();
    QPaintEngine* engine = painter.paintEngine();
    if (store == nullptr || engine == nullptr) return nullptr;
    // A grab paints this widget into a pixmap: that is not the backing store.
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device != store->paintDevice() || device->devType() != QInternal::Image) return nullptr;
    // The painter knows where this widget lies in the top-level window's
    // store and at which device pixel ratio.
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) return nullptr;
    const QRect area = toDevice.mapRect(QRectF(rect())).toAlignedRect();
    QImage* target = backingStore_.over(*static_cast<QImage*>(device), area);
    if (target != nullptr) backingStoreArea_ = area;
    return target;
}

FrameFit RasterPresenter::writePicture(const MemorySurface& front, QImage& target) {
#if defined(RIPPLE_FLOOR_PRESENTER)
    // The floor build: the picture's rectangle written once, with no reading
    // and no arithmetic, to measure the rest of a frame against.
    const FrameFit fit = fitFrame(front.width(), front.height(), target.width(), target.height());
    fillStreamed(target, fit, 0xFF204060u);
    return fit;
#else
    scaler_.render(front, target);
    return scaler_.fit();
#endif
}

void RasterPresenter::paintInto(QImage& target, const QRect& area) {
    const std::shared_ptr<const MemorySurface> front = front_.lock();
    if (front == nullptr) {
        pictureRect_ = QRect();
        fillBlack(target, area);
        return;
    }
    const FrameFit fit = writePicture(*front, target);
    fillAround(target, area, fit);
    pictureRect_ = logicalRect(shownPart(fit, target), target.devicePixelRatio());
    pictureSource_ = {front->width(), front->height(), front->bitsPerPixel()};
}

void RasterPresenter::paintThroughOwnPicture(QPainter& painter) {
    // In device pixels, so that a screen with a device pixel ratio above 1
    // still gets the picture at its full resolution.
    const qreal ratio = devicePixelRatioF();
    const int w = static_cast<int>(std::lround(width() * ratio)), h = static_cast<int>(std::lround(height() * ratio));
    if (ownPicture_.width() != w || ownPicture_.height() != h || ownPicture_.devicePixelRatio() != ratio) {
        ownPicture_ = QImage(w, h, QImage::Format_RGB32);
        ownPicture_.setDevicePixelRatio(ratio);
        ownPicture_.fill(kBlack);
    }
    // Only we write this image: its bars are black from the start.
    paintInto(ownPicture_, QRect());
    // Same size in device pixels: a plain copy, clipped to what needs painting.
    painter.drawImage(QPointF(0, 0), ownPicture_);
}

void RasterPresenter::paintEvent(QPaintEvent* event) {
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
    // A frame asks for no more than the picture. Anything beyond it (an
    // exposure, a backing store the platform made anew, a new size) gets
    // the bars too: nothing says that they are still there.
    const bool onlyThePicture = dirty_ && !pictureRect_.isEmpty() && pictureRect_.contains(event->rect());
    dirty_ = false;
    QPainter painter(this);
    try {
        if (QImage* target = backingStoreTarget(painter))
            paintInto(*target, onlyThePicture ? deviceRect(event->rect(), target->devicePixelRatio()) : target->rect());
        else paintThroughOwnPicture(painter);
    } catch (...) {
        // Nothing may leave a paint event; show black rather than a stale frame.
        painter.fillRect(event->rect(), Qt::black);
    }
}

QImage RasterPresenter::picture() const {
    QBackingStore* store = backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (backingStoreArea_.isEmpty() || device == nullptr || device->devType() != QInternal::Image) return ownPicture_;
    const auto& image = *static_cast<const QImage*>(device);
    if (!image.rect().contains(backingStoreArea_)) return ownPicture_;
    return image.copy(backingStoreArea_).convertToFormat(QImage::Format_RGB32);
}

} // namespace ripple::qt
