/*
 * Makes surface calls fail on demand and checks how InitWave and ProcessMemory end. A failing
 * frame unlocks the surface and then ends the session through the unit's callback, so
 * ProcessMemory returns normally; if that Unlock fails too, the failure leaves ProcessMemory and
 * the callback is not run. A failing InitWave passes the failure on without unlocking. The order
 * of arming and starting therefore matters: a failure meant for a frame is armed after InitWave,
 * one meant for the start before it.
 */
#include "RippleTestSupport.h"
#include "ripple/RippleUnit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ripple {
namespace {

using test::Picture;
using test::ScriptedSurface;

constexpr std::int32_t kW = 24;
constexpr std::int32_t kH = 10;

struct FrameCase {
    const char* name;
    // Runs after InitWave, so what it arms strikes the frame alone. The RECT is the one handed to
    // ProcessMemory, not the captured one.
    std::function<void(ScriptedSurface&, RECT&)> arrange;
    bool propagates; // the failure leaves ProcessMemory
    int endits;      // how often the session is ended
    bool lockedAfter;
    bool rewritten; // some pixel below the top row changed
    // The width InitWave captures. The frame still covers kW columns, so kW - 4 leaves columns 20
    // to 23 uncaptured.
    std::int32_t capturedWidth = kW;
};

// With unlockFailures at 1 the closing Unlock uses up the failure and the Unlock of the failure
// path succeeds: one endit, surface unlocked. At -1 both fail, so the failure gets out and the
// surface stays locked.
TEST(FailurePath, EachFailureOfAFrame) {
    const FrameCase cases[] = {
        {"nothing fails", [](ScriptedSurface&, RECT&) {}, false, 0, false, true},
        {"Lock fails, unlocking the unlocked surface fails", [](ScriptedSurface& s, RECT&) { s.lockFailures = 1; },
         true, 0, false, false},
        {"Lock fails, unlocking the unlocked surface is accepted",
         [](ScriptedSurface& s, RECT&) {
             s.lockFailures = 1;
             // Otherwise the Unlock on the failure path would throw in its turn, as in the case
             // above, and endit would not be reached.
             s.acceptsUnlockWhenUnlocked = true;
         },
         false, 1, false, false},
        {"GetLockedArray fails", [](ScriptedSurface& s, RECT&) { s.lockedArrayFails = true; }, false, 1, false, false},
        {"closing Unlock fails once", [](ScriptedSurface& s, RECT&) { s.unlockFailures = 1; }, false, 1, false, true},
        {"every Unlock fails", [](ScriptedSurface& s, RECT&) { s.unlockFailures = -1; }, true, 0, true, true},
        // The pixel loop would index the locked grid past its width.
        {"rectangle not at the origin", [](ScriptedSurface&, RECT& r) { r.Left = 4; }, false, 1, false, true},
        // Past the captured width the distance table runs out.
        {"rectangle wider than the capture", [](ScriptedSurface&, RECT&) {}, false, 1, false, true, kW - 4},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = Picture::pattern(kW, kH);
        auto scripted = test::surfaceShowing(picture);
        SurfacePtr surface = scripted;
        int endits = 0;
        RippleUnit unit([&] { ++endits; });
        RECT rect{0, 0, c.capturedWidth, kH};
        float frequency = 0.3f;
        unit.InitWave(frequency, surface, rect);

        RECT area{0, 0, kW, kH};
        c.arrange(*scripted, area);
        if (c.propagates) EXPECT_THROW(unit.ProcessMemory(surface, area), Failure);
        else EXPECT_NO_THROW(unit.ProcessMemory(surface, area));
        EXPECT_EQ(endits, c.endits);
        EXPECT_EQ(scripted->isLocked(), c.lockedAfter);
        EXPECT_EQ(unit.Phase(), 1); // the phase advances before anything can fail
        const Picture after = test::surfaceContents(*scripted);
        // Holds for a frame that fails midway as well: pixels written before the failure stay on
        // the surface, nothing is rolled back.
        EXPECT_EQ(after.bytes != picture.bytes, c.rewritten);
        for (std::int32_t x = 0; x < kW; ++x) ASSERT_EQ(after.at(x, 0), picture.at(x, 0));
    }
}

TEST(FailurePath, FailureOfEnditLeavesProcessMemory) {
    auto scripted = test::surfaceShowing(Picture::pattern(kW, kH));
    SurfacePtr surface = scripted;
    RippleUnit unit([] { throw Failure("endit failed"); });
    RECT rect{0, 0, kW, kH};
    float frequency = 0.3f;
    unit.InitWave(frequency, surface, rect);
    scripted->lockFailures = 1;
    // Lets the failure path get as far as endit. Without it the refused Unlock would throw a
    // Failure first, and the test would pass without endit having run.
    scripted->acceptsUnlockWhenUnlocked = true;
    EXPECT_THROW(unit.ProcessMemory(surface, rect), Failure);
}

TEST(FailurePath, NoSurfaceFailsInsideThePath) {
    int endits = 0;
    RippleUnit unit([&] { ++endits; });
    SurfacePtr none;
    RECT rect{0, 0, kW, kH};
    EXPECT_THROW(unit.ProcessMemory(none, rect), Failure); // the path's Unlock fails too
    EXPECT_EQ(endits, 0);
}

struct InitCase {
    const char* name;
    RECT rect;
    std::function<void(ScriptedSurface&)> arrange;
    // True where the failure comes after a successful Lock. In the "Unlock fails" case a second
    // Unlock would succeed, so a surface still locked shows that InitWave does not try again.
    bool lockedAfter;
};

TEST(InitWave, FailuresPassToTheCaller) {
    const InitCase cases[] = {
        {"width does not fit a short", RECT{-20000, 0, 20000, kH}, [](ScriptedSurface&) {}, false},
        {"height does not fit a short", RECT{0, -40000, kW, kH}, [](ScriptedSurface&) {}, false},
        {"negative width", RECT{kW, 0, 0, kH}, [](ScriptedSurface&) {}, false},
        {"Lock fails", RECT{0, 0, kW, kH}, [](ScriptedSurface& s) { s.lockFailures = 1; }, false},
        {"GetLockedArray fails, the surface stays locked", RECT{0, 0, kW, kH},
         [](ScriptedSurface& s) { s.lockedArrayFails = true; }, true},
        {"Unlock fails", RECT{0, 0, kW, kH}, [](ScriptedSurface& s) { s.unlockFailures = 1; }, true},
        // The copy starts at column 0, so it would read past the locked grid.
        {"rectangle not at the origin", RECT{3, 0, kW, kH}, [](ScriptedSurface&) {}, true},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto scripted = test::surfaceShowing(Picture::pattern(kW, kH));
        SurfacePtr surface = scripted;
        c.arrange(*scripted);
        RippleUnit unit([] {});
        RECT rect = c.rect;
        float frequency = 0.3f;
        EXPECT_THROW(unit.InitWave(frequency, surface, rect), Failure);
        EXPECT_EQ(scripted->isLocked(), c.lockedAfter);
    }
}

// A start whose capture fails has already emptied Backup. Its frames come
// from that emptied Backup, never from the picture captured by the session
// before, whatever that session precomputed.
TEST(InitWave, FramesAfterAFailedStartDoNotShowTheSessionBefore) {
    const Picture picture = Picture::pattern(kW, kH);
    auto scripted = test::surfaceShowing(picture);
    SurfacePtr surface = scripted;
    int endits = 0;
    RippleUnit unit([&] { ++endits; });
    RECT rect{0, 0, kW, kH};
    float frequency = 0.3f;
    unit.InitWave(frequency, surface, rect);
    unit.ProcessMemory(surface, rect);

    // Used up by the InitWave below, so the Lock of the frame after it succeeds and the session is
    // not ended.
    scripted->lockFailures = 1;
    EXPECT_THROW(unit.InitWave(frequency, surface, rect), Failure);
    unit.ProcessMemory(surface, rect);
    EXPECT_EQ(endits, 0);
    const Picture after = test::surfaceContents(*scripted);
    for (std::int32_t x = 0; x < kW; ++x) {
        ASSERT_EQ(after.at(x, 0), picture.at(x, 0));
        // The pattern has no 0 byte, so a 0 here can come neither from the old capture nor from
        // what the surface showed before.
        for (std::int32_t y = 1; y < kH; ++y) ASSERT_EQ(after.at(x, y), 0) << x << ", " << y;
    }
}

} // namespace
} // namespace ripple
