// Whole sessions on the emulated display and the Qt runtime, unpaced and
// headless, ended by a click on the screen; the screen kept awake for a
// session and not after it, whichever way it ends.

#include "animation/Form1.h"
#include "platform/MemorySurface.h"
#include "platform/qt/display/DisplayDevice.h"
#include "platform/qt/display/presenting/RasterPresenter.h"
#include "platform/qt/windows/QtRuntime.h"
#include "platform/qt/windows/Twips.h"
#include "platform/qt/windows/WindowRegistry.h"
#include "tests/display/KeepAwakeRecord.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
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

// How the frame shown differs from the backdrop as blitted: in how many
// pixels, and in how many of them outside the readout's text at (10, 460).
struct FrameDifference {
    std::int64_t differing = 0;
    std::int64_t outside = 0;
};

FrameDifference differenceFromBackdrop(const std::vector<std::uint8_t>& front,
                                       const std::vector<std::uint8_t>& backdrop) {
    FrameDifference d;
    for (std::size_t i = 0; i < front.size() && i < backdrop.size(); ++i) {
        if (front[i] == backdrop[i]) continue;
        ++d.differing;
        const auto x = static_cast<std::int32_t>(i % 640), y = static_cast<std::int32_t>(i / 640);
        if (x < 8 || x >= 400 || y < 455) ++d.outside;
    }
    return d;
}

void clickOn(QWidget* screen) {
    QCoreApplication::postEvent(screen, new QMouseEvent(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

// Outside a session the animation window is the window it was designed as:
// no border, its caption, its place and its client size.
TEST(Form1OnQt, TheWindowIsBuiltAsDesigned) {
    auto runtime = std::make_shared<qt::QtRuntime>(qt::createEmulatedDisplay());
    Form1 form(runtime);
    QWidget* window = qt::widgetFor(form.window().handle());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "DD Animation");
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(window->isVisible()) << "built hidden, as reading its handle does";
    const qt::LogicalDpi dpi = qt::screenLogicalDpi();
    EXPECT_EQ(window->geometry(), QRect(qt::twipsToPixels(2355, dpi.x), qt::twipsToPixels(1620, dpi.y),
                                        qt::twipsToPixels(7065, dpi.x), qt::twipsToPixels(5625, dpi.y)));
    form.window().unload();
}

TEST(Form1OnQt, SessionAnimatesDrawsTheReadoutAndGivesTheDesktopBack) {
    qt::DisplayOptions options;
    options.paced = false;
    auto display = qt::createEmulatedDisplay(options);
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
        // and nowhere else.
        const auto [differing, outside] = differenceFromBackdrop(front, backdrop);
        EXPECT_EQ(outside, 0) << "frame " << framesSeen << ": " << differing << " differing";
        if (differing > 0 && outside == 0) ++readoutChecks;
        if (framesSeen >= kFrames) {
            clicked = true;
            QWidget* screen = qt::widgetFor(form.window().handle());
            ASSERT_NE(screen, nullptr);
            clickOn(screen);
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

// The user switches away and back while the session runs, and the platform
// repaints the screen in the same pump pass in which the window is active
// again: its paint handler's frame step then runs inside the frame step that
// waits for exclusive mode. The session must go on showing whole frames.
TEST(Form1OnQt, ARepaintInThePassThatSwitchesBackLeavesTheSessionShowingFrames) {
    qt::DisplayOptions options;
    options.paced = false;
    auto runtime = std::make_shared<qt::QtRuntime>(qt::createEmulatedDisplay(options));
    Form1 form(runtime);

    enum class Stage { Running, Away, Back, Ended };
    Stage stage = Stage::Running;
    int passesInStage = 0;
    std::int64_t lastPhase = -1;
    std::int64_t framesAfterSwitchingBack = 0;

    // A zero timer fires in every pump pass, also in those of the frame
    // step's wait for exclusive mode.
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (stage == Stage::Ended || !form.state().bInit || form.state().rippleUnit.Phase() == 0) return;
        QWidget* screen = qt::widgetFor(form.window().handle());
        ASSERT_NE(screen, nullptr);
        ++passesInStage;
        switch (stage) {
        case Stage::Running: {
            if (passesInStage < 5) return;
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(screen, &deactivate);
            stage = Stage::Away;
            break;
        }
        case Stage::Away: {
            if (passesInStage < 5) return;
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(screen, &activate);
            // What an exposure of the re-shown screen does.
            if (auto* presenter = screen->findChild<qt::RasterPresenter*>()) presenter->repaint();
            else ADD_FAILURE() << "the screen has no presenter";
            stage = Stage::Back;
            break;
        }
        case Stage::Back: {
            const std::int64_t phase = form.state().rippleUnit.Phase();
            const std::vector<std::uint8_t> front = pixelsOf(form.state().ddsPrimary);
            EXPECT_EQ(front.size(), 640u * 480u);
            if (phase != lastPhase && front.size() == 640u * 480u &&
                differenceFromBackdrop(front, pixelsOf(form.state().ddsBackdrop)).outside == 0)
                ++framesAfterSwitchingBack;
            lastPhase = phase;
            // Enough passes for many frames, should none come.
            if (framesAfterSwitchingBack < 5 && passesInStage < 500) return;
            clickOn(screen);
            stage = Stage::Ended;
            break;
        }
        case Stage::Ended: break;
        }
        passesInStage = 0;
    });
    user.start();

    std::int32_t w = 640, h = 480, bpp = 8;
    form.Init(w, h, bpp); // returns once the click has ended the session
    user.stop();

    EXPECT_EQ(stage, Stage::Ended);
    EXPECT_GE(framesAfterSwitchingBack, 5) << "nothing is shown after switching back";
    EXPECT_FALSE(form.state().bRunning);
}

struct SessionEnd {
    const char* name;
    std::int32_t width; // a width the display does not offer fails the start
    QEvent* (*event)(); // what the user does after some frames; null: nothing
};

TEST(Form1OnQt, TheScreenIsKeptAwakeForTheSessionAndNotAfterItWhicheverWayItEnds) {
    const SessionEnd ends[] = {
        {"a click", 640,
         [] {
             return static_cast<QEvent*>(new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
         }},
        {"Escape", 640, [] { return static_cast<QEvent*>(new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {})); }},
        {"a failure", 641, nullptr},
    };
    for (const SessionEnd& end : ends) {
        SCOPED_TRACE(end.name);
        auto keepAwake = std::make_shared<qt::test::KeepAwakeRecord>();
        auto runtime = std::make_shared<qt::QtRuntime>(qt::createEmulatedDisplay(
            {.paced = false, .refresh = nullptr, .keepAwake = keepAwake, .glFaults = nullptr}));
        Form1 form(runtime);
        bool awakeWhileRunning = false;
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!form.state().bInit || form.state().rippleUnit.Phase() < 10 || awakeWhileRunning) return;
            awakeWhileRunning = keepAwake->held;
            QCoreApplication::postEvent(qt::widgetFor(form.window().handle()), end.event());
        });
        if (end.event != nullptr) user.start();
        std::int32_t w = end.width, h = 480, bpp = 8;
        form.Init(w, h, bpp);
        EXPECT_EQ(awakeWhileRunning, end.event != nullptr);
        EXPECT_GE(keepAwake->holds, 1);
        EXPECT_FALSE(keepAwake->held);
        EXPECT_FALSE(form.window().exists());
    }
}

} // namespace
} // namespace ripple
