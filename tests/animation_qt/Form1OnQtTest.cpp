// A whole session on the emulated display and the Qt runtime, unpaced and
// headless, ended by a click on the screen; the screen kept awake for the
// session and not after it, whichever way it ends.

#include "animation/Form1.h"
#include "platform/MemorySurface.h"
#include "platform/qt/display/DisplayDevice.h"
#include "platform/qt/windows/QtRuntime.h"
#include "platform/qt/windows/WindowRegistry.h"
#include "tests/display/KeepAwakeRecord.h"

#include <QApplication>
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

// One QApplication for the run, made before the first test and gone before
// Qt's own statics are.
class QtApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = "animation_qt_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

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
        if (clicked || !form.bInit() || form.rippleUnit().Phase() == 0) return;
        const std::int64_t phase = form.rippleUnit().Phase();
        if (phase == lastPhase) return;
        lastPhase = phase;
        ++framesSeen;
        const std::vector<std::uint8_t> front = pixelsOf(form.ddsPrimary());
        const std::vector<std::uint8_t> backdrop = pixelsOf(form.ddsBackdrop());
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
    EXPECT_FALSE(form.bRunning());
    EXPECT_FALSE(form.window().exists());
    EXPECT_EQ(device->exclusiveWindow(), nullptr); // the desktop is back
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
        auto runtime = std::make_shared<qt::QtRuntime>(
            qt::EmulatedDisplay::create({.paced = false, .refresh = nullptr, .keepAwake = keepAwake}));
        Form1 form(runtime);
        bool awakeWhileRunning = false;
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!form.bInit() || form.rippleUnit().Phase() < 10 || awakeWhileRunning) return;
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
