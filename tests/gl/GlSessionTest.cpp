// A session on the OpenGL presenter through the display device, as the
// program has it: frames on the screen, a switch away and back, the end.

#include "GlTestSupport.h"

#include "../display/DisplayTestSupport.h"
#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/qt/display/presenting/FrameScaler.h"
#include "platform/qt/display/presenting/PresenterChoice.h"
#include "platform/qt/display/presenting/RasterPresenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace ripple::qt::test {
namespace {

// Runs whole display sessions and compares pixels read back from the screen, then drives a
// presenter directly to check its pacing. SetUp leaves each session test with the screen taken and
// a chain made, so it can fill the back surface and flip it through flipWith. The picture is read
// back only after the presenter's window is exposed. TearDown turns any line starting with
// "ripple: " that was captured on stderr during the session into a failure.
class GlSession : public DisplayTest {
protected:
    void SetUp() override {
        resetPresenterChoiceForTesting();
        ::testing::internal::CaptureStderr();
        // Capturing has already begun here, so lines printed while the device comes up are counted
        // too.
        DisplayTest::SetUp();
        takeScreen();
        makeChain();
    }
    void TearDown() override {
        // The base tears down first so that lines printed at the end of the session are still
        // captured. Fetching the text also ends the capture, without which the next test could not
        // start its own.
        DisplayTest::TearDown();
        EXPECT_EQ(programLines(::testing::internal::GetCapturedStderr()), 0);
    }
    // Searched afresh on every call, so it gives null once the presenter is gone and finds the new
    // one in a later session.
    GlPresenter* gl() const { return window->findChild<GlPresenter*>(); }
    void send(QEvent::Type type) {
        QEvent e(type);
        // sendEvent delivers before it returns, so the window has handled the event by the next
        // statement.
        QCoreApplication::sendEvent(window.get(), &e);
    }
    void flipWith(std::uint8_t index) {
        // The reference cast throws std::bad_cast if the back surface is of another kind, rather
        // than filling the wrong memory.
        fill(dynamic_cast<MemorySurface&>(*back), index);
        primary->Flip(nullptr, DDFLIP_WAIT);
    }
    QRgb screenCentre() {
        const QImage picture = screenPictureOf(*window);
        return picture.pixel(picture.width() / 2, picture.height() / 2);
    }
};

TEST_F(GlSession, ShowsEachFlippedFrameOnTheScreenWithBlackBars) {
    ASSERT_NE(gl(), nullptr);
    EXPECT_EQ(window->findChild<RasterPresenter*>(), nullptr);
    ASSERT_TRUE(waitUntilExposed(*gl()));
    flipWith(kPaletteWhite);
    const QImage picture = screenPictureOf(*window);
    EXPECT_EQ(picture.size(), QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), 0xFFFFFFFFu);
    // Finds where the left bar ends: on a 1280 by 720 screen the frame would be 960 wide and begin
    // at x 160, so pixel 159 is black and 160 white.
    const FrameFit fit = fitFrame(640, 480, picture.width(), picture.height());
    ASSERT_GT(fit.x, 0); // 4:3 on the wider test screen
    EXPECT_EQ(picture.pixel(fit.x - 1, picture.height() / 2), 0xFF000000u);
    EXPECT_EQ(picture.pixel(fit.x, picture.height() / 2), 0xFFFFFFFFu);
    // A second frame in another colour shows that the picture follows later flips, not just the
    // first.
    flipWith(kPaletteBlack + 30);
    EXPECT_EQ(screenCentre(), paletteWords()[30]);
}

TEST_F(GlSession, SurvivesASwitchAwayAndBack) {
    ASSERT_TRUE(waitUntilExposed(*gl()));
    flipWith(30);
    send(QEvent::WindowDeactivate);
    // While the window is deactivated a flip has to throw, not draw.
    EXPECT_THROW(primary->Flip(nullptr, DDFLIP_WAIT), Failure);
    send(QEvent::WindowActivate);
    ASSERT_EQ(dd->TestCooperativeLevel(), DD_OK);
    // The device must report DD_OK again before the surfaces are restored, and both come before
    // the next flip.
    dd->RestoreAllSurfaces();
    ASSERT_NE(gl(), nullptr);
    ASSERT_TRUE(waitUntilExposed(*gl()));
    flipWith(kPaletteWhite);
    EXPECT_EQ(screenCentre(), 0xFFFFFFFFu);
    EXPECT_TRUE(gl()->failure().empty());
}

TEST_F(GlSession, EndsCleanlyAndTheNextSessionIsOnOpenGlAgain) {
    ASSERT_TRUE(waitUntilExposed(*gl()));
    flipWith(kPaletteWhite);
    dd->RestoreDisplayMode();
    EXPECT_EQ(gl(), nullptr);
    EXPECT_FALSE(window->isVisible());
    // The second session uses another size, so it cannot pass on what the first one left behind.
    takeScreen(800, 600, 8);
    makeChain();
    ASSERT_NE(gl(), nullptr);
    ASSERT_TRUE(waitUntilExposed(*gl()));
    flipWith(kPaletteWhite);
    EXPECT_EQ(screenCentre(), 0xFFFFFFFFu);
}

// The pacing, on a window of our own: the device's tests pace by a refresh
// of their own, which leaves the swap out of it.
TEST(GlPacing, SwapsPaceFlipsUntilJudgedAndAreJudgedAgainAfterExclusiveModeComesBack) {
    resetPresenterChoiceForTesting();
    const std::unique_ptr<QWidget> screen = shownScreen({640, 480});
    GlPresenter gl(screen.get(),
                   {.pacedSwaps = true, .acceptSoftwareRenderer = true, .faults = nullptr, .swaps = nullptr},
                   [](const std::string& reason) { ADD_FAILURE() << reason; });
    ASSERT_TRUE(waitUntilExposed(gl));
    auto front = std::make_shared<MemorySurface>(320, 240, 8);
    // The exposure has swapped already; a frame each, up to as many swaps as the judgement takes.
    for (int i = 0; i < SwapPacing::kSettlingSwaps + SwapPacing::kJudgedIntervals &&
                    gl.pacing().verdict() == SwapPacing::Verdict::Measuring;
         ++i) {
        EXPECT_TRUE(gl.pacesFlips()) << i; // still judging: nothing else may wait
        gl.showFrame(front);
    }
    ASSERT_NE(gl.pacing().verdict(), SwapPacing::Verdict::Measuring);
    // The events go to the parent widget, not to the presenter, and in this order: exclusive mode
    // is lost, then regained.
    for (const QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
        QEvent e(type);
        QCoreApplication::sendEvent(screen.get(), &e);
    }
    EXPECT_EQ(gl.pacing().verdict(), SwapPacing::Verdict::Measuring);
    EXPECT_TRUE(gl.pacesFlips());
}

TEST(GlPacing, AnUnpacedPresenterNeverPacesFlips) {
    const std::unique_ptr<QWidget> screen = shownScreen({640, 480});
    GlPresenter gl(screen.get(),
                   {.pacedSwaps = false, .acceptSoftwareRenderer = true, .faults = nullptr, .swaps = nullptr},
                   [](const std::string& reason) { ADD_FAILURE() << reason; });
    ASSERT_TRUE(waitUntilExposed(gl));
    gl.showFrame(std::make_shared<MemorySurface>(320, 240, 8));
    // A paced presenter would still be measuring after one frame and would answer true here.
    EXPECT_FALSE(gl.pacesFlips());
}

} // namespace
} // namespace ripple::qt::test
