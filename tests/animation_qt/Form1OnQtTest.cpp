// A whole session on the emulated display and the Qt runtime, unpaced and
// headless, ended by a click on the screen.

#include "animation/Form1.h"
#include "platform/MemorySurface.h"
#include "platform/qt/display/DisplayDevice.h"
#include "platform/qt/windows/QtRuntime.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ripple {
namespace {

std::vector<std::uint8_t> pixelsOf(const SurfacePtr& surface) {
    auto* s = dynamic_cast<const MemorySurface*>(surface.get());
    std::vector<std::uint8_t> out;
    if (s == nullptr) return out;
    for (std::int32_t y = 0; y < s->height(); ++y)
        out.insert(out.end(), s->bits() + y * s->pitch(), s->bits() + y * s->pitch() + s->width());
    return out;
}

TEST(Form1OnQt, SessionAnimatesDrawsTheReadoutAndGivesTheDesktopBack) {
    qt::DisplayOptions options;
    options.paced = false;
    auto display = qt::EmulatedDisplay::create(options);
    auto* device = dynamic_cast<qt::DisplayDevice*>(display.get());
    ASSERT_NE(device, nullptr);
    auto runtime = std::make_shared<qt::QtRuntime>(display);
    Form1 form(runtime);

    constexpr std::int64_t kFrames = 300;
    std::int64_t lastPhase = -1;
    std::int64_t framesSeen = 0;
    std::int64_t unchanged = 0;
    std::int64_t readoutChecks = 0;
    std::vector<std::uint8_t> previous;
    bool clicked = false;

    // A zero timer fires in every pump pass of the loop: it looks at the
    // screen after each new frame and clicks once enough have been shown.
    QTimer observer;
    observer.setInterval(0);
    QObject::connect(&observer, &QTimer::timeout, [&] {
        // Phase 0: no frame has been made yet.
        if (clicked || !form.state().bInit || form.state().rippleUnit.Phase() == 0) return;
        const std::int64_t phase = form.state().rippleUnit.Phase();
        if (phase == lastPhase) return;
        lastPhase = phase;
        ++framesSeen;
        const std::vector<std::uint8_t> front = pixelsOf(form.state().ddsPrimary);
        const std::vector<std::uint8_t> backdrop = pixelsOf(form.state().ddsBackdrop);
        ASSERT_EQ(front.size(), 640u * 480u);
        ASSERT_EQ(backdrop.size(), front.size());
        if (front == previous) ++unchanged;
        previous = front;
        // The frame shown is the backdrop as blitted, plus the readout's text
        // at (10, 460) and nowhere else.
        std::int64_t differing = 0, outside = 0;
        for (std::size_t i = 0; i < front.size(); ++i) {
            if (front[i] == backdrop[i]) continue;
            ++differing;
            const auto x = static_cast<std::int32_t>(i % 640), y = static_cast<std::int32_t>(i / 640);
            if (x < 8 || x >= 400 || y < 455) ++outside;
        }
        EXPECT_EQ(outside, 0) << "frame " << framesSeen << ": " << differing << " differing";
        if (differing > 0 && outside == 0) ++readoutChecks;
        if (framesSeen >= kFrames) {
            clicked = true;
            QWidget* screen = qt::widgetFor(form.window().handle());
            ASSERT_NE(screen, nullptr);
            QCoreApplication::postEvent(screen, new QMouseEvent(QEvent::MouseButtonPress, QPointF(50, 50),
                                                                QPointF(50, 50), Qt::LeftButton, Qt::LeftButton,
                                                                Qt::NoModifier));
        }
    });
    observer.start();

    std::int32_t w = 640, h = 480, bpp = 8;
    form.Init(w, h, bpp); // returns once the click has ended the session
    observer.stop();

    EXPECT_TRUE(clicked);
    EXPECT_GE(framesSeen, kFrames);
    EXPECT_EQ(unchanged, 0);
    EXPECT_GE(readoutChecks, framesSeen - 1);
    EXPECT_FALSE(form.state().bRunning);
    EXPECT_FALSE(form.window().exists());
    EXPECT_EQ(device->exclusiveWindow(), nullptr); // the desktop is back
}

} // namespace
} // namespace ripple
