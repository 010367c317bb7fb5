/*
 * Sends activation and deactivation events straight to a full-screen window and checks what
 * becomes of the display's mode and surfaces. The fixture takes the screen and makes a chain, so
 * each test starts from a usable exclusive mode. The expected path is a deactivation that loses
 * the chain, an activation that makes the mode usable again, and an explicit restore that brings
 * the surfaces back empty. The refresh wait counter tells calls that pause from calls that return
 * at once.
 */
#include "DisplayTestSupport.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <QEvent>

namespace ripple::qt::test {
namespace {

class Loss : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        takeScreen();
        makeChain();
        // The mark is nonzero so that the restore test can tell cleared contents from kept ones.
        setByte(*back, 1, 1, 99);
    }
    // sendEvent delivers the event before it returns, so the checks that follow need no event
    // loop.
    void send(QEvent::Type type) {
        QEvent e(type);
        QCoreApplication::sendEvent(window.get(), &e);
    }
    bool lost(const SurfacePtr& s) const { return dynamic_cast<MemorySurface&>(*s).isLost(); }
};

TEST_F(Loss, DeactivationMakesExclusiveModeUnusableAndLosesTheChain) {
    send(QEvent::WindowDeactivate);
    EXPECT_NE(dd->TestCooperativeLevel(), DD_OK);
    EXPECT_EQ(refresh->waits, 1); // a loop asking for it does not spin
    // Starts the count again so that the last check covers only the refused calls below.
    refresh->waits = 0;
    EXPECT_TRUE(lost(primary));
    EXPECT_TRUE(lost(back));
    DDSURFACEDESC2 d;
    EXPECT_THROW(back->Lock(RECT{0, 0, 640, 480}, d, DDLOCK_WAIT, 0), Failure);
    auto source = std::make_shared<MemorySurface>(640, 480, 8);
    // The blit reports the loss in its return value, while Lock, DrawText and Flip throw.
    EXPECT_EQ(back->BltFast(0, 0, source, RECT{0, 0, 640, 480}, DDBLTFAST_WAIT), kStatusSurfaceLost);
    EXPECT_THROW(back->DrawText(0, 0, "x", false), Failure);
    EXPECT_THROW(primary->Flip(nullptr, DDFLIP_WAIT), Failure);
    EXPECT_EQ(refresh->waits, 0); // a refused flip does not wait
}

TEST_F(Loss, AskingWhileUsableNeverWaits) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
    EXPECT_EQ(refresh->waits, 0);
}

TEST_F(Loss, TheInactiveWindowGetsOutOfTheWayAndTakesTheScreenBackWhenActivated) {
    send(QEvent::WindowDeactivate);
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
    send(QEvent::WindowActivate);
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
}

TEST_F(Loss, SurfacesStayLostUntilRestoredAndComeBackCleared) {
    send(QEvent::WindowDeactivate);
    EXPECT_THROW(dd->RestoreAllSurfaces(), Failure); // not while inactive
    send(QEvent::WindowActivate);
    EXPECT_TRUE(lost(back)); // activation alone does not restore
    dd->RestoreAllSurfaces();
    EXPECT_FALSE(lost(primary));
    EXPECT_FALSE(lost(back));
    EXPECT_EQ(byteAt(*back, 1, 1), 0); // contents are gone
    const int before = refresh->waits;
    primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(refresh->waits, before + 1);
}

TEST_F(Loss, RepeatedDeactivationIsOneLoss) {
    send(QEvent::WindowDeactivate);
    send(QEvent::WindowDeactivate);
    send(QEvent::WindowActivate);
    send(QEvent::WindowActivate);
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
    dd->RestoreAllSurfaces();
    EXPECT_NO_THROW(primary->Flip(nullptr, DDFLIP_WAIT));
}

TEST_F(Loss, AtTheNormalLevelDeactivationChangesNothing) {
    // The fixture left the display in exclusive mode, so that is undone first.
    dd->RestoreDisplayMode();
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    window->show();
    send(QEvent::WindowDeactivate);
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
}

} // namespace
} // namespace ripple::qt::test
