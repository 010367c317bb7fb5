// The presenter writes the picture straight into the window's backing store.
// What the window system gets is held to the scaler's own picture of the
// front buffer, after frames, exposures and changes of size. A spy paints
// every region Qt asks the presenter to repaint red first, as a backing
// store the platform made anew would be, so whatever the presenter leaves
// out shows.

#include "DisplayTestSupport.h"

#include "platform/qt/display/presenting/FrameScaler.h"
#include "platform/qt/display/presenting/RasterPresenter.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

#include <cstdio>
#include <string>
#include <vector>

namespace ripple::qt::test {
namespace {

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kGreen = 0xFF00FF00u;

// Records the region of each paint of the presenter and paints it red in the
// backing store before the presenter does.
class PaintSpy final : public QObject {
public:
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QRegion region = static_cast<QPaintEvent*>(event)->region();
        regions.push_back(region);
        QPaintDevice* device = widget->backingStore()->paintDevice();
        if (device->devType() == QInternal::Image) {
            QPainter painter(static_cast<QImage*>(device));
            for (const QRect& r : region.translated(widget->mapTo(widget->window(), QPoint(0, 0))))
                painter.fillRect(r, QColor::fromRgb(kRed));
        }
        return false;
    }
};

// Where two pictures differ first, for the failure message; "" when they are the same.
std::string differenceBetween(const QImage& shown, const QImage& expected) {
    if (shown.size() != expected.size())
        return "size " + std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + ", expected " +
               std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "at %d,%d: %08X, expected %08X", x, y, shown.pixel(x, y),
                              expected.pixel(x, y));
                return text;
            }
    return "";
}

class Presenter : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // 16:10 on the offscreen platform's 4:3 screen: bars above and below.
        takeScreen(640, 400, 8);
        makeChain();
        presenter = window->findChild<RasterPresenter*>();
        ASSERT_NE(presenter, nullptr);
        presenter->installEventFilter(&spy);
        QCoreApplication::processEvents();
    }

    // A frame whose every pixel depends on its position and on seed.
    void showFrame(int seed) {
        auto& s = dynamic_cast<MemorySurface&>(*back);
        for (std::int32_t y = 0; y < s.height(); ++y)
            for (std::int32_t x = 0; x < s.width(); ++x)
                s.bits()[y * s.pitch() + x] = static_cast<std::uint8_t>(x * 7 + y * 13 + seed);
        primary->Flip(nullptr, DDFLIP_WAIT);
        QCoreApplication::processEvents();
    }

    // The scaler's own picture of the front buffer at the presenter's size in
    // device pixels, and the rectangle of it that a frame repaints.
    QImage expectedPicture() {
        const QImage shown = presenter->picture();
        QImage expected(shown.size(), QImage::Format_RGB32);
        FrameScaler reference;
        reference.render(dynamic_cast<const MemorySurface&>(*primary), expected);
        fit = reference.fit();
        return expected;
    }
    // Rounded outwards, within the widget.
    QRect expectedFrameRect() const {
        const qreal r = presenter->devicePixelRatioF();
        return QRectF(fit.x / r, fit.y / r, fit.width / r, fit.height / r).toAlignedRect() & presenter->rect();
    }

    // Paints a dot into a bar of the backing store, behind the presenter's back.
    void markBar() {
        auto& store = *static_cast<QImage*>(presenter->backingStore()->paintDevice());
        store.setPixel(store.width() / 2, 0, kGreen);
    }

    RasterPresenter* presenter = nullptr;
    PaintSpy spy;
    FrameFit fit; // of the last expected picture
};

using FrameWrites = RasterPresenter::FrameWrites;

// What Qt is asked to repaint for a frame: nothing when it is written
// straight, else the picture's rectangle.
std::vector<QRegion> repaintsOfAFrame(FrameWrites writes, const QRect& frameRect) {
    return writes == FrameWrites::Straight ? std::vector<QRegion>{} : std::vector<QRegion>{QRegion(frameRect)};
}

TEST_F(Presenter, AFrameWritesOnlyThePictureAndLeavesTheBarsAlone) {
    showFrame(1);
    const QImage first = expectedPicture();
    ASSERT_EQ(differenceBetween(presenter->picture(), first), "");
    const QRect frameRect = expectedFrameRect();
    ASSERT_GT(frameRect.top(), 0); // there are bars, and a frame must not touch them
    markBar();
    int seed = 2;
    for (const FrameWrites writes : {FrameWrites::Straight, FrameWrites::ThroughRepaint, FrameWrites::Straight})
        for (int frame = 0; frame < 2; ++frame, ++seed) {
            presenter->setFrameWrites(writes);
            spy.regions.clear();
            showFrame(seed);
            EXPECT_EQ(spy.regions, repaintsOfAFrame(writes, frameRect)) << "frame " << seed;
            QImage expected = expectedPicture();
            expected.setPixel(expected.width() / 2, 0, kGreen);
            EXPECT_EQ(differenceBetween(presenter->picture(), expected), "") << "frame " << seed;
        }
}

TEST_F(Presenter, AnExposureRepaintsTheBarsAndThePicture) {
    showFrame(1);
    markBar();
    spy.regions.clear();
    presenter->repaint(); // what an exposure of the screen does
    ASSERT_EQ(spy.regions.size(), 1u);
    EXPECT_EQ(spy.regions.front(), QRegion(presenter->rect()));
    EXPECT_EQ(differenceBetween(presenter->picture(), expectedPicture()), "");
    // Also with a frame waiting to be painted: the exposure still covers all.
    setByte(*back, 0, 0, 1);
    primary->Flip(nullptr, DDFLIP_WAIT);
    presenter->repaint();
    EXPECT_EQ(differenceBetween(presenter->picture(), expectedPicture()), "");
}

TEST_F(Presenter, AResizeOfTheWindowRepaintsTheBarsThenFramesOnlyThePicture) {
    for (const FrameWrites writes : {FrameWrites::Straight, FrameWrites::ThroughRepaint}) {
        presenter->setFrameWrites(writes);
        window->resize(640, 480);
        showFrame(1);
        window->resize(500, 500); // now the bars are above and below
        QCoreApplication::processEvents();
        EXPECT_EQ(presenter->picture().size(), QSize(500, 500) * presenter->devicePixelRatioF());
        EXPECT_EQ(differenceBetween(presenter->picture(), expectedPicture()), "");
        showFrame(2);
        EXPECT_EQ(differenceBetween(presenter->picture(), expectedPicture()), "");
        spy.regions.clear();
        showFrame(3);
        EXPECT_EQ(spy.regions, repaintsOfAFrame(writes, expectedFrameRect()));
        EXPECT_EQ(differenceBetween(presenter->picture(), expectedPicture()), "");
    }
}

TEST_F(Presenter, AChainOfAnotherSizeRepaintsTheBars) {
    showFrame(1);
    takeScreen(640, 480, 8); // 4:3 fills the 4:3 screen: the old bars are picture now
    makeChain();
    showFrame(2);
    EXPECT_EQ(differenceBetween(presenter->picture(), expectedPicture()), "");
    takeScreen(640, 400, 8);
    makeChain();
    showFrame(3);
    EXPECT_EQ(differenceBetween(presenter->picture(), expectedPicture()), "");
}

} // namespace
} // namespace ripple::qt::test
