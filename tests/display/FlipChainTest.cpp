#include "DisplayTestSupport.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/qt/display/presenting/FrameScaler.h"
#include "platform/qt/display/presenting/RasterPresenter.h"

#include <QColor>
#include <QCoreApplication>

#include <string>
#include <utility>

namespace ripple::qt::test {
namespace {

class FlipChain : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The screen comes before the chain, because a chain belongs to the mode it was made for
        // and flips need the exclusive level.
        takeScreen();
        makeChain();
    }
};

TEST_F(FlipChain, PrimaryHasOneBackBufferOfTheModesSizeAndDepth) {
    DDSURFACEDESC2 d;
    primary->GetSurfaceDesc(d);
    EXPECT_EQ(d.backBufferCount, 1);
    // Masked so that further capability bits are allowed but none of these may be missing.
    EXPECT_EQ(d.caps & kPrimaryCaps, kPrimaryCaps);
    back->GetSurfaceDesc(d);
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 480);
    EXPECT_EQ(d.rgbBitCount, 8);
    EXPECT_EQ(d.caps & DDSCAPS_BACKBUFFER, DDSCAPS_BACKBUFFER);
    EXPECT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER), back); // the same one every time
    EXPECT_THROW(primary->GetAttachedSurface(DDSCAPS_SYSTEMMEMORY), Failure);
    // The attachment runs one way: the primary leads to the back buffer, which leads nowhere.
    EXPECT_THROW(back->GetAttachedSurface(DDSCAPS_BACKBUFFER), Failure);
}

TEST_F(FlipChain, FlipExchangesFrontAndBackLikeAPageFlip) {
    // Two different marks tell an exchange from a copy: copying back to front would leave 77 in
    // both pages instead of moving 11 to the back.
    setByte(*back, 3, 4, 77);
    setByte(*primary, 3, 4, 11);
    primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(byteAt(*primary, 3, 4), 77);
    EXPECT_EQ(byteAt(*back, 3, 4), 11);
    primary->Flip(back, DDFLIP_WAIT); // naming the back buffer is the same
    EXPECT_EQ(byteAt(*primary, 3, 4), 11);
}

TEST_F(FlipChain, EveryWaitingFlipWaitsForExactlyOneRefresh) {
    for (int i = 0; i < 5; ++i) primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(refresh->waits, 5);
    primary->Flip(nullptr, 0); // without DDFLIP_WAIT it does not wait
    EXPECT_EQ(refresh->waits, 5);
    EXPECT_EQ(refresh->presents, 6); // every frame shown is handed to the pace
}

TEST_F(FlipChain, AFlipThatFailsDoesNotWait) {
    DDSURFACEDESC2 d;
    back->Lock(RECT{0, 0, 640, 480}, d, DDLOCK_WAIT, 0);
    EXPECT_THROW(primary->Flip(nullptr, DDFLIP_WAIT), Failure); // back buffer locked
    // Unlocked first, so that the lock cannot be the cause of the next two refusals.
    back->Unlock(RECT{0, 0, 640, 480});
    EXPECT_THROW(back->Flip(nullptr, DDFLIP_WAIT), Failure); // only the primary flips
    EXPECT_THROW(primary->Flip(primary, DDFLIP_WAIT), Failure);
    EXPECT_EQ(refresh->waits, 0);
    EXPECT_EQ(refresh->presents, 0);
}

class UnpacedFlipChain : public FlipChain {
protected:
    // Set in the constructor because it runs before SetUp, where the screen is taken and the chain
    // made.
    UnpacedFlipChain() { paced = false; }
};

TEST_F(UnpacedFlipChain, NeverWaits) {
    for (int i = 0; i < 3; ++i) primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(refresh->waits, 0);
    EXPECT_EQ(refresh->presents, 0);
    setByte(*back, 0, 0, 9);
    primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(byteAt(*primary, 0, 0), 9); // but still flips
}

TEST_F(FlipChain, FlipFailsAtTheNormalLevel) {
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    EXPECT_THROW(primary->Flip(nullptr, DDFLIP_WAIT), Failure);
    EXPECT_EQ(refresh->waits, 0);
}

TEST_F(FlipChain, ARefusedFlipSaysWhyAndLeavesThePagesAsTheyWere) {
    // Gives the failure's text, since the refusals below share one type and differ only in their
    // reason.
    const auto refusal = [this] { return failureOf([this] { primary->Flip(nullptr, DDFLIP_WAIT); }); };
    // At the normal level the chain can be restored, but not shown.
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    // Restored so that a lost surface cannot be the reason given for the refusal.
    dd->RestoreAllSurfaces();
    setByte(*primary, 3, 4, 11);
    setByte(*back, 3, 4, 77);
    EXPECT_EQ(refusal(), "Flip: needs the full-screen exclusive cooperative level");
    EXPECT_EQ(byteAt(*primary, 3, 4), 11);
    EXPECT_EQ(byteAt(*back, 3, 4), 77);
    // Taken back by a window that is then destroyed: the screen, and with it
    // the chain, is lost.
    dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    window.reset();
    EXPECT_EQ(refusal(), "Flip: the surface is lost");
    EXPECT_EQ(refresh->waits, 0);
    display->restoreDesktop();
}

TEST_F(FlipChain, BltFastCopiesClippedAndReportsAStatus) {
    auto source = std::make_shared<MemorySurface>(640, 480, 8);
    fill(*source, 5);
    EXPECT_EQ(back->BltFast(0, 0, source, RECT{0, 0, 640, 480}, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(byteAt(*back, 639, 479), 5);
    // Hanging over the right and bottom edges: only what fits is copied.
    fill(*source, 6);
    // From 600,470 only 40 columns and 10 rows fit, so column 599 keeps its 5 and the corner
    // becomes 6.
    EXPECT_EQ(back->BltFast(600, 470, source, RECT{0, 0, 640, 480}, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(byteAt(*back, 599, 479), 5);
    EXPECT_EQ(byteAt(*back, 639, 479), 6);
    auto wrongDepth = std::make_shared<MemorySurface>(640, 480, 16);
    // A depth mismatch comes back as a status and does not throw.
    EXPECT_NE(back->BltFast(0, 0, wrongDepth, RECT{0, 0, 640, 480}, DDBLTFAST_WAIT), DD_OK);
}

// The colour the screen shows at (x, y) of the mode, as "#rrggbb": the middle
// of the block that pixel is scaled to, which no neighbour's colour reaches.
std::string shownAt(const RasterPresenter& presenter, std::int32_t x, std::int32_t y) {
    const QImage picture = presenter.picture();
    const FrameFit fit = fitFrame(640, 480, picture.width(), picture.height());
    return QColor(
               picture.pixel(fit.x + (2 * x + 1) * fit.width / (2 * 640), fit.y + (2 * y + 1) * fit.height / (2 * 480)))
        .name()
        .toStdString();
}

std::string entryColour(std::uint8_t index) { return QColor(paletteWords()[index]).name().toStdString(); }

// Draws value over rect of the back buffer through a lock of it, as a caller does.
void drawThroughALock(DirectDrawSurface7& back, const RECT& rect, std::uint8_t value) {
    DDSURFACEDESC2 d;
    back.Lock(rect, d, DDLOCK_WAIT, 0);
    ByteGrid g = back.GetLockedArray();
    for (std::int32_t y = 0; y < g.height(); ++y)
        for (std::int32_t x = 0; x < g.width(); ++x) g(x, y) = value;
    back.Unlock(rect);
}

// A frame drawn through a lock of the back buffer stays off the screen until
// the flip, and then is on it where it was drawn, and only there.
TEST_F(FlipChain, WhatIsDrawnThroughALockOfTheBackBufferIsShownByTheNextFlip) {
    const auto* presenter = window->findChild<RasterPresenter*>();
    ASSERT_NE(presenter, nullptr);
    const std::uint8_t kBlue = 5, kRed = 180; // 6x6x6 cube entries
    const std::string blue = entryColour(kBlue), red = entryColour(kRed), black = entryColour(kPaletteBlack);

    drawThroughALock(*back, RECT{0, 0, 640, 480}, kBlue);
    primary->Flip(nullptr, DDFLIP_WAIT);
    QCoreApplication::processEvents();
    ASSERT_EQ(shownAt(*presenter, 320, 240), blue);

    // The back buffer is the page shown before the blue one: black.
    const RECT drawn{100, 50, 300, 200};
    drawThroughALock(*back, drawn, kRed);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownAt(*presenter, 150, 100), blue) << "drawn into the back buffer, yet on screen before the flip";

    primary->Flip(nullptr, DDFLIP_WAIT);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownAt(*presenter, drawn.Left, drawn.Top), red);
    EXPECT_EQ(shownAt(*presenter, drawn.Right - 1, drawn.Bottom - 1), red);
    for (const auto& [x, y] : {std::pair{drawn.Left - 1, drawn.Top}, std::pair{drawn.Right, drawn.Bottom - 1},
                               std::pair{drawn.Left, drawn.Bottom}, std::pair{320, 240}})
        EXPECT_EQ(shownAt(*presenter, x, y), black) << x << ", " << y;
}

TEST_F(FlipChain, SettingAnotherModeLosesTheChain) {
    dd->SetDisplayMode(640, 480, 8, 0, 0); // the same mode keeps it
    EXPECT_FALSE(dynamic_cast<MemorySurface&>(*primary).isLost());
    dd->SetDisplayMode(800, 600, 8, 0, 0);
    EXPECT_TRUE(dynamic_cast<MemorySurface&>(*primary).isLost());
    // A 640x480 chain cannot serve the 800x600 mode, so restoring fails instead of reviving it at
    // the wrong size.
    EXPECT_THROW(dd->RestoreAllSurfaces(), Failure); // made for the old mode
}

TEST_F(FlipChain, FlipAfterTheDisplayObjectIsReleasedFails) {
    // The surfaces are still held here and outlive dd, so a flip has to notice that it is gone.
    dd.reset();
    EXPECT_THROW(primary->Flip(nullptr, DDFLIP_WAIT), Failure);
}

} // namespace
} // namespace ripple::qt::test
