/*
 * Checks what becomes of a top-level window while a DirectDraw session holds the screen, and what
 * it gets back afterwards. A test usually takes the screen with takeScreen, adds the flip chain if
 * it needs one, ends the session in one of several ways, and then looks at the window and at the
 * RasterPresenter child that shows the frames. Two derived fixtures add other windows to compete
 * for the focus, or swap the window for one that counts paints and requests. Painting and
 * activation arrive through Qt's event queue, so those tests run processEvents before they read a
 * result.
 */
#include "DisplayTestSupport.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/qt/display/presenting/RasterPresenter.h"
#include "platform/qt/windows/ClickRequestTarget.h"
#include "platform/qt/windows/PaintRequestTarget.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <optional>

namespace ripple::qt::test {
namespace {

class ExclusiveWindow : public DisplayTest {
protected:
    QRect screenRect() const { return QGuiApplication::primaryScreen()->geometry(); }
    // Looked up afresh on each call, because the presenter exists only during a session: null is
    // how the tests see that the screen was given back. Don't keep the pointer past the end of a
    // session.
    RasterPresenter* presenter() const { return window->findChild<RasterPresenter*>(); }
};

TEST_F(ExclusiveWindow, CoversTheWholeScreenWithoutABorder) {
    takeScreen();
    EXPECT_EQ(window->geometry(), screenRect());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
}

TEST_F(ExclusiveWindow, CoversTheScreenEvenWithAFixedSizeOrWhenPlacedBeforeShowing) {
    // A fixed size sets both the minimum and the maximum size, which would otherwise hold the
    // window at 471x375 when it should grow to the screen.
    window->setFixedSize(471, 375);
    // The steps are written out instead of calling takeScreen because the move has to come after
    // the mode is set and before the window is shown.
    dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    dd->SetDisplayMode(640, 480, 8, 0, 0);
    window->move(157, 108); // as a window toolkit places a form before showing it
    window->show();
    EXPECT_EQ(window->geometry(), screenRect());
}

TEST_F(ExclusiveWindow, ThePresenterCoversTheWindowIsOpaqueAndLetsClicksThrough) {
    takeScreen();
    RasterPresenter* p = presenter();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->geometry(), window->rect());
    EXPECT_TRUE(p->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(p->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A click anywhere finds no child in the way: it is the window's own.
    EXPECT_EQ(window->childAt(QPoint(10, 10)), nullptr);
    EXPECT_EQ(window->childAt(window->rect().center()), nullptr);
}

TEST_F(ExclusiveWindow, ShowsTheFrontBufferScaledWithBlackAroundIt) {
    takeScreen(320, 240, 8);
    makeChain();
    fill(dynamic_cast<MemorySurface&>(*back), kPaletteWhite);
    primary->Flip(nullptr, DDFLIP_WAIT);
    RasterPresenter* p = presenter();
    ASSERT_NE(p, nullptr);
    // grab renders the widget at once, without the event loop, so picture() below already holds
    // the flipped frame.
    const QImage grabbed = p->grab().toImage(); // paints it
    const QImage& picture = p->picture();
    EXPECT_EQ(grabbed.pixel(grabbed.width() / 2, grabbed.height() / 2), 0xFFFFFFFFu);
    ASSERT_FALSE(picture.isNull());
    // The picture is in device pixels, while the screen's geometry is in device-independent ones:
    // 1280x720 at a ratio of 1.5 needs a picture of 1920x1080.
    EXPECT_EQ(picture.size(), screenRect().size() * p->devicePixelRatioF());
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), 0xFFFFFFFFu);
    // 4:3 on a wider screen leaves bars at the sides.
    if (picture.width() * 3 > picture.height() * 4) {
        // At 1920x1080, 5760 exceeds 4320, so the 4:3 picture is 1440 wide with 240 black pixels
        // on each side, and column 0 lies in a bar. On a screen of 4:3 or narrower there is no
        // side bar to look at.
        EXPECT_EQ(picture.pixel(0, picture.height() / 2), 0xFF000000u);
    }
}

TEST_F(ExclusiveWindow, RestoreDisplayModeGivesTheDesktopBackAsItWas) {
    // Read before takeScreen, which changes the geometry, the flags and the window state.
    const QRect before = window->geometry();
    const Qt::WindowFlags flagsBefore = window->windowFlags();
    takeScreen();
    makeChain();
    dd->RestoreDisplayMode();
    EXPECT_EQ(presenter(), nullptr);
    EXPECT_EQ(window->windowFlags(), flagsBefore);
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(window->geometry(), before);
    EXPECT_FALSE(window->isVisible()); // it was hidden before
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
}

TEST_F(ExclusiveWindow, TheNormalLevelAloneAlsoEndsFullScreen) {
    takeScreen();
    // RestoreDisplayMode is left out on purpose: a caller that only drops the level must get its
    // window back too.
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    EXPECT_EQ(presenter(), nullptr);
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
}

TEST_F(ExclusiveWindow, RestoreDesktopIsSafeAtAnyTimeAndTwice) {
    // No session has begun yet, so there is nothing to undo and the call must simply return.
    display->restoreDesktop();
    takeScreen();
    makeChain();
    display->restoreDesktop();
    display->restoreDesktop();
    EXPECT_EQ(presenter(), nullptr);
    EXPECT_NE(dd->TestCooperativeLevel(), DD_OK); // the screen was taken from it
    EXPECT_THROW(primary->Flip(nullptr, DDFLIP_WAIT), Failure);
    // The caller's usual closing calls still come after the screen is gone. An exception from
    // either would fail the test.
    dd->RestoreDisplayMode();
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
}

TEST_F(ExclusiveWindow, ADestroyedWindowIsNoLongerExclusive) {
    takeScreen();
    makeChain();
    // The window goes while the DirectDraw object still has its level and its chain, so both must
    // notice the loss by themselves.
    window.reset();
    EXPECT_NE(dd->TestCooperativeLevel(), DD_OK);
    EXPECT_THROW(primary->Flip(nullptr, DDFLIP_WAIT), Failure);
    // Nothing is compared here; the call has to cope with a window that no longer exists.
    display->restoreDesktop();
}

TEST_F(ExclusiveWindow, AfterRestoreDisplayModeSettingAModeTakesTheScreenAgain) {
    takeScreen();
    dd->RestoreDisplayMode();
    // The cooperative level is not set again: the exclusive level outlasts RestoreDisplayMode, so
    // a new mode is enough to bring back the presenter.
    dd->SetDisplayMode(800, 600, 8, 0, 0);
    EXPECT_NE(presenter(), nullptr);
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
}

// Whether the pointer shows over the window: its cursor is not blank.
bool pointerShown(const QWidget& w) { return w.cursor().shape() != Qt::BlankCursor; }

// sendEvent delivers before it returns, so the effect can be checked on the next line. The event
// is only a notice; it does not change which window Qt holds to be active.
void sendToWindow(QWidget& w, QEvent::Type type) {
    QEvent e(type);
    QCoreApplication::sendEvent(&w, &e);
}

TEST_F(ExclusiveWindow, ThePointerIsHiddenWhileTheWindowIsActiveAndComesBackAsItWas) {
    // An empty entry is a window that never set a cursor, which reads back as the arrow. Both
    // rounds use the same window, so the second also covers taking the screen again after a
    // session.
    const std::optional<Qt::CursorShape> ownCursors[] = {std::nullopt, Qt::CrossCursor};
    for (const std::optional<Qt::CursorShape> own : ownCursors) {
        SCOPED_TRACE(own ? "a cursor of its own" : "the default cursor");
        if (own) window->setCursor(*own);
        else window->unsetCursor();
        takeScreen();
        EXPECT_FALSE(pointerShown(*window));
        EXPECT_FALSE(pointerShown(*presenter())) << "the picture over the window has the window's cursor";
        sendToWindow(*window, QEvent::WindowDeactivate); // switched away from
        EXPECT_TRUE(pointerShown(*window));
        sendToWindow(*window, QEvent::WindowActivate);
        EXPECT_FALSE(pointerShown(*window));
        // The session ends while the cursor is blank, so what comes back must have been remembered
        // from before the screen was taken.
        dd->RestoreDisplayMode();
        EXPECT_EQ(window->cursor().shape(), own.value_or(Qt::ArrowCursor));
    }
}

// The options window and a window elsewhere, as far as the focus goes.
class ExclusiveWindowFocus : public ExclusiveWindow {
protected:
    void SetUp() override {
        ExclusiveWindow::SetUp();
        options = std::make_unique<QWidget>();
        elsewhere = std::make_unique<QWidget>();
        options->setGeometry(300, 300, 200, 100);
        elsewhere->setGeometry(320, 320, 200, 100);
        // The options window must be active before a test takes the screen, since the focus is
        // expected to return to the window that was active then.
        activate(*options);
    }
    void TearDown() override {
        // The base goes first, so both windows still exist while it tears down.
        ExclusiveWindow::TearDown();
        options.reset();
        elsewhere.reset();
    }
    static void activate(QWidget& w) {
        w.show();
        w.activateWindow();
        // Activation reaches Qt as events; without this, activeWindow could still name the
        // previous window.
        QCoreApplication::processEvents();
    }
    static QWidget* active() {
        QCoreApplication::processEvents();
        return QApplication::activeWindow();
    }
    std::unique_ptr<QWidget> options;
    std::unique_ptr<QWidget> elsewhere; // another program's, say
};

TEST_F(ExclusiveWindowFocus, TheEndOfTheSessionGivesTheFocusBackToTheWindowItWasStartedFrom) {
    ASSERT_EQ(active(), options.get());
    takeScreen();
    ASSERT_EQ(active(), window.get());
    dd->RestoreDisplayMode();
    EXPECT_EQ(active(), options.get());
}

TEST_F(ExclusiveWindowFocus, ASessionSwitchedAwayFromLeavesTheFocusWhereTheUserTookIt) {
    takeScreen();
    // Activating another window takes the focus from the session's window, which minimizes itself,
    // as the next line makes sure.
    activate(*elsewhere);
    ASSERT_TRUE(window->isMinimized());
    dd->RestoreDisplayMode();
    // The session was started from the options window, yet the focus must not jump back there once
    // the user has moved on.
    EXPECT_EQ(active(), elsewhere.get());
}

// A window that, like the program's, takes the paint and click requests of
// the display and counts them, and counts its own paints.
class RequestCounter final : public QWidget, public PaintRequestTarget, public ClickRequestTarget {
public:
    // Counts Qt's own paint events for this window, whereas the two counters below rise only
    // through the request interfaces. That keeps a repaint apart from a request for the paint
    // handler.
    int paints = 0;
    int paintRequests = 0;
    int clickRequests = 0;
    void requestPaint() override { ++paintRequests; }
    void requestClick() override { ++clickRequests; }

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class ExclusiveWindowRequests : public ExclusiveWindow {
protected:
    void SetUp() override {
        ExclusiveWindow::SetUp();
        // Must come before the assignment below, which destroys the old widget and would leave its
        // handle registered to a dead window.
        forgetWidget(handle);
        window = std::make_unique<RequestCounter>();
        handle = registerWidget(window.get());
    }
    // The cast holds because SetUp put a RequestCounter in window; a test that resets window must
    // not call the counters afterwards.
    const RequestCounter& counter() const { return static_cast<RequestCounter&>(*window); }
    int paints() const { return counter().paints; }
    int paintRequests() const { return counter().paintRequests; }
    int clickRequests() const { return counter().clickRequests; }
    // Whether the window took the key.
    bool press(Qt::Key key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &e);
        // A key event starts out accepted, and QWidget's default handler ignores it, so true means
        // that something handled the key.
        return e.isAccepted();
    }
    // The window manager's close goes through the platform window.
    void closeByWindowManager() { window->windowHandle()->close(); }
};

using ExclusiveWindowPaints = ExclusiveWindowRequests;
using ExclusiveWindowClicks = ExclusiveWindowRequests;

TEST_F(ExclusiveWindowPaints, ShowingAFrameRepaintsThePresenterNotTheWindowBeneath) {
    window->show();
    QCoreApplication::processEvents();
    // Shows that the counter works; otherwise an unchanged count at the end would prove nothing.
    ASSERT_GT(paints(), 0); // a shown window is painted
    window->hide();
    takeScreen();
    makeChain();
    // Lets the paints caused by taking the screen finish, so that they don't count against the
    // flip.
    QCoreApplication::processEvents();
    const int before = paints();
    setByte(*back, 0, 0, kPaletteWhite);
    primary->Flip(nullptr, DDFLIP_WAIT);
    QCoreApplication::processEvents();
    ASSERT_FALSE(presenter()->picture().isNull()); // the frame was painted
    EXPECT_EQ(paints(), before);
}

TEST_F(ExclusiveWindowPaints, APlatformRepaintOfThePresenterAsksForTheWindowsPaintHandlerAFrameDoesNot) {
    takeScreen();
    makeChain();
    primary->Flip(nullptr, DDFLIP_WAIT);
    QCoreApplication::processEvents();
    const int before = paintRequests();
    setByte(*back, 0, 0, kPaletteWhite);
    primary->Flip(nullptr, DDFLIP_WAIT);
    QCoreApplication::processEvents();
    EXPECT_EQ(paintRequests(), before); // our own frame: no paint handler
    // repaint paints before it returns and no flip stands behind it, so the count can be read
    // straight away.
    presenter()->repaint();             // what an exposure of the screen does
    EXPECT_EQ(paintRequests(), before + 1);
}

TEST_F(ExclusiveWindowPaints, WhileTheChainIsLostAPlatformRepaintAsksForNoPaintHandler) {
    takeScreen();
    makeChain();
    primary->Flip(nullptr, DDFLIP_WAIT);
    QCoreApplication::processEvents();
    // Losing activation costs both exclusive mode and the chain; regaining it returns only the
    // mode. The chain stays lost until RestoreAllSurfaces.
    for (const QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
        QEvent e(type);
        QCoreApplication::sendEvent(window.get(), &e);
    }
    ASSERT_EQ(dd->TestCooperativeLevel(), DD_OK); // exclusive mode is back, the chain still lost
    const int before = paintRequests();
    presenter()->repaint();
    EXPECT_EQ(paintRequests(), before);
    dd->RestoreAllSurfaces();
    presenter()->repaint();
    // Exactly one more: the repaint made while the chain was lost is not made up for later.
    EXPECT_EQ(paintRequests(), before + 1);
}

TEST_F(ExclusiveWindowClicks, EscapeAndTheWindowManagersCloseAskForTheClickHandler) {
    takeScreen();
    EXPECT_FALSE(press(Qt::Key_Space));
    EXPECT_FALSE(press(Qt::Key_Return));
    EXPECT_EQ(clickRequests(), 0);
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(clickRequests(), 1);
    closeByWindowManager();
    // One request from Escape and one from the close. The counter's handler does nothing else, so
    // the checks below see a session that neither of them ended.
    EXPECT_EQ(clickRequests(), 2);
    // The handler ends the session; until then the screen is still its own.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_NE(presenter(), nullptr);
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
}

TEST_F(ExclusiveWindowClicks, OutsideASessionNeitherAsksForAClick) {
    takeScreen();
    dd->RestoreDisplayMode();
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    // The window went back to hidden with the session. It must be visible again for the last check
    // to show that the close took effect.
    window->show();
    press(Qt::Key_Escape);
    closeByWindowManager();
    EXPECT_EQ(clickRequests(), 0);
    EXPECT_FALSE(window->isVisible()) << "closed as any window is";
}

} // namespace
} // namespace ripple::qt::test
