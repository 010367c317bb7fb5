// The frame step: its platform calls, the wait for exclusive mode and the
// recovery after it, nested steps from paint events, and its failures.

#include "tests/animation/Form1Fixture.h"

#include "tests/double/FakeDirectDraw.h"
#include "tests/double/FakeDisplay.h"

namespace ripple {
namespace {

using fake::FakeDisplay;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr std::int32_t kNotExclusive = kStatusNotExclusive;

// The steps of the log from `first` up to and including `last`.
Log between(const Log& log, const std::string& first, const std::string& last) {
    // Both searches take the first match, the second starting where the first ended. A missing
    // first gives an empty log and a missing last gives everything after first; either way the
    // expectation fails and names both entries.
    auto b = std::find(log.begin(), log.end(), first);
    auto e = std::find(b, log.end(), last);
    EXPECT_NE(e, log.end()) << first << " .. " << last;
    return Log(b, e == log.end() ? e : e + 1);
}

TEST_F(Form1Test, CleanFrameStepMakesItsPlatformCallsInOrder) {
    std::vector<std::uint8_t> shown, backdrop;
    at(2, [&] {
        auto primary = display().primary();
        auto file = display().lastFileSurface();
        for (std::int32_t y = 0; y < 480; ++y)
            for (std::int32_t x = 0; x < 640; ++x) {
                shown.push_back(primary->at(x, y));
                backdrop.push_back(file->at(x, y));
            }
    });
    EXPECT_EQ(sessionOf(1), "");
    EXPECT_THAT(between(steps(), "TestCooperativeLevel", "pump(2)"),
                ElementsAre("TestCooperativeLevel", "pump(1)", "Lock(file1,0,0,640,480)", "Unlock(file1,0,0,640,480)",
                            "BltFast(back1,0,0,file1,0,0,640,480)", "DrawText(back1,10,460,Frames per Second 000.000)",
                            "Flip(primary1)", "pump(2)"));

    // The screen shows the rewritten backdrop: the top row untouched, the
    // centre pixel taken 4 columns to its right (the first frame's shift there is -4).
    EXPECT_EQ(shown, backdrop);
    for (std::int32_t x = 0; x < 640; ++x)
        ASSERT_EQ(shown[static_cast<std::size_t>(x)], FakeDisplay::patternByte(x, 0, 0));
    EXPECT_EQ(shown[241 * 640 + 321], FakeDisplay::patternByte(325, 241, 0));
}

// Each refused check costs one pass. Frame 2 would normally use passes 3 and 4; two refusals use
// those up, so its own pass becomes 5 and the loop's pass 6, where the click waits. The reload
// yields a new surface, file2, and the rewrite and blit must use that one instead of file1.
TEST_F(Form1Test, LostExclusiveModeWaitsThenRestoresReloadsAndCompletesTheFrame) {
    at(2, [&] {
        display().loseSurfaces();
        // Each scripted value answers one TestCooperativeLevel call; once the list is used up, the
        // check succeeds again.
        display().scriptCooperativeLevel({kNotExclusive, kNotExclusive});
    });
    clickAt(6);
    EXPECT_EQ(session(), "");
    EXPECT_THAT(between(steps(), "pump(2)", "pump(6)"),
                ElementsAre("pump(2)", "TestCooperativeLevel", "pump(3)", "TestCooperativeLevel", "pump(4)",
                            "TestCooperativeLevel", "pump(5)", "RestoreAllSurfaces", "programDirectory",
                            "CreateSurfaceFromFile(/opt/ripple/backdrop.bmp)", "Lock(file2,0,0,640,480)",
                            "Unlock(file2,0,0,640,480)", "BltFast(back1,0,0,file2,0,0,640,480)",
                            "DrawText(back1,10,460,Frames per Second 000.000)", "Flip(primary1)", "pump(6)"));
    EXPECT_EQ(display().flips(), 2);
}

// Seed 9 marks pixels of the changed file and seed 0 those of the file as first loaded. The
// rewrite leaves row 0 alone, so that row shows the reloaded picture, while the centre row is
// still built from the pixels captured earlier.
TEST_F(Form1Test, AfterARestoreTheTopRowComesFromTheReloadedFileTheRestFromTheCapture) {
    std::vector<std::uint8_t> top;
    std::uint8_t centre = 0;
    at(2, [&] {
        display().setFileSeed(kPicture, 9); // the file changes on disk
        display().loseSurfaces();
        display().scriptCooperativeLevel({kNotExclusive});
    });
    // One refusal takes pass 3, which moves the step's own pass to 4 and the loop's to 5.
    at(5, [&] { // the loop's pass after frame 2
        auto primary = display().primary();
        for (std::int32_t x = 0; x < 640; ++x) top.push_back(primary->at(x, 0));
        centre = primary->at(321, 241);
    });
    clickAt(5);
    session();
    // Shows that the callback ran, and guards the indexing below.
    ASSERT_EQ(top.size(), 640u);
    for (std::int32_t x = 0; x < 640; ++x)
        ASSERT_EQ(top[static_cast<std::size_t>(x)], FakeDisplay::patternByte(x, 0, 9)) << x;
    EXPECT_EQ(centre, FakeDisplay::patternByte(329, 241, 0)); // the second frame shifts the centre by -8
}

// A click while the step waits for exclusive mode ends the session there:
// the desktop gets its mode and its screen back, the window goes, the step
// that was waiting shows nothing more and loads nothing again, and since the
// user ended it, nothing is reported.
TEST_F(Form1Test, ClickDuringTheWaitEndsTheSessionAndTheStepShowsNothingMore) {
    at(2, [&] {
        display().loseSurfaces();
        display().scriptCooperativeLevel({kNotExclusive});
    });
    clickAt(3);
    EXPECT_EQ(session(), "");
    EXPECT_THAT(rt->toldUser(), ElementsAre());
    EXPECT_TRUE(display().desktopMode());
    EXPECT_EQ(display().exclusiveWindow(), std::nullopt);
    EXPECT_FALSE(rt->window("Form1")->exists());
    EXPECT_EQ(display().flips(), 1); // frame 1's
    EXPECT_EQ(log().count("CreateSurfaceFromFile"), 1u);
    EXPECT_FALSE(form.state().bRunning);
}

// A failed recovery is not tried again: bLost is already clear, so the next
// steps go straight on with the surfaces as they are and show nothing.
class Form1RecoveryFails : public Form1Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(Form1RecoveryFails, IsNotRetried) {
    at(2, [&] {
        display().loseSurfaces();
        display().scriptCooperativeLevel({kNotExclusive});
        // The fault is armed in pass 2, after the session's own start-up calls, so it hits the
        // recovery in frame 2.
        rt->faults().failNext(GetParam());
    });
    clickAt(9); // frames 2 to 4 in passes 3 to 9
    EXPECT_EQ(session(), "");
    // The search starts at pass 2 because the session's start also logs a CreateSurfaceFromFile
    // with the same text. Counting from failed + 1 leaves out the failed call itself.
    const std::size_t failed = indexOf(rt->faults().fired().at(0), indexOf("pump(2)"));
    EXPECT_EQ(log().count("RestoreAllSurfaces", failed + 1), 0u);
    EXPECT_EQ(log().count("CreateSurfaceFromFile", failed + 1), 0u);
    EXPECT_EQ(log().count("TestCooperativeLevel", failed + 1), 2u); // frames 3 and 4 ran
    EXPECT_EQ(display().flips(), 1);
    EXPECT_TRUE(form.state().bInit);
}

INSTANTIATE_TEST_SUITE_P(Steps, Form1RecoveryFails, ::testing::Values("RestoreAllSurfaces", "CreateSurfaceFromFile"));

// Frame 2 loses its backdrop in the failed reload and ends with pass 5. Frames 3 and 4, in passes
// 6 to 9, then have no surface to lock or blit.
TEST_F(Form1Test, FailedReloadLeavesNoBackdropAndEveryLaterFrameFails) {
    at(2, [&] {
        display().loseSurfaces();
        display().scriptCooperativeLevel({kNotExclusive});
        rt->faults().failNext("CreateSurfaceFromFile");
    });
    at(5, [&] { EXPECT_EQ(form.state().ddsBackdrop, nullptr); });
    clickAt(9);
    session();
    EXPECT_EQ(log().count("Lock", indexOf("pump(5)")), 0u);
    EXPECT_EQ(log().count("BltFast", indexOf("pump(5)")), 0u);
}

// The surfaces are not lost here, only the mode check is refused once, so the nested step can draw
// a full frame from file1. That refusal was already used up by the outer step, so the nested one
// sees no loss and restores nothing. Back in its wait, the outer step checks again and still
// restores and reloads before drawing from file2.
TEST_F(Form1Test, PaintDuringTheWaitRunsANestedStepAndTheWaitStillRestores) {
    at(2, [&] { display().scriptCooperativeLevel({kNotExclusive}); });
    paintAt(3);
    clickAt(6);
    session();
    EXPECT_THAT(between(steps(), "pump(3)", "pump(6)"),
                ElementsAre("pump(3)", "paint(Form1)", "TestCooperativeLevel", "pump(4)", "Lock(file1,0,0,640,480)",
                            "Unlock(file1,0,0,640,480)", "BltFast(back1,0,0,file1,0,0,640,480)",
                            "DrawText(back1,10,460,Frames per Second 000.000)", "Flip(primary1)",
                            "TestCooperativeLevel", "pump(5)", "RestoreAllSurfaces", "programDirectory",
                            "CreateSurfaceFromFile(/opt/ripple/backdrop.bmp)", "Lock(file2,0,0,640,480)",
                            "Unlock(file2,0,0,640,480)", "BltFast(back1,0,0,file2,0,0,640,480)",
                            "DrawText(back1,10,460,Frames per Second 000.000)", "Flip(primary1)", "pump(6)"));
}

// Differs from the test above only in the pass that receives the paint. Pass 3 lies inside the
// wait; pass 4 comes after it, when the outer step has yet to look at the lost flag. The nested
// step clears that flag, so both steps go on to draw from the first surface.
TEST_F(Form1Test, PaintInThePassAfterTheWaitClearsTheLostFlagSoNothingIsRestored) {
    at(2, [&] { display().scriptCooperativeLevel({kNotExclusive}); });
    paintAt(4); // the outer step's pass after its wait
    clickAt(6);
    session();
    EXPECT_EQ(log().count("RestoreAllSurfaces"), 0u);
    // The one load is the one made at session start.
    EXPECT_EQ(log().count("CreateSurfaceFromFile"), 1u);
    EXPECT_EQ(display().flips(), 3); // frame 1, the nested step, frame 2
    EXPECT_THAT(between(steps(), "pump(4)", "pump(5)"),
                ElementsAre("pump(4)", "paint(Form1)", "TestCooperativeLevel", "pump(5)"));
}

// The first clock reading, 100.0, opens the interval. Update 61 reads the clock twice, once for
// the rate and once for the new LastTime: 30 frames / (100.5 - 100.0) = 60. The count then
// restarts and already includes this update, hence 1.
TEST_F(Form1Test, ReadoutShowsTheFirstRateAtUpdate61) {
    rt->scriptClock({100.0f, 100.5f, 100.5f});
    sessionOf(61);
    const Log texts = log().startingWith("DrawText");
    ASSERT_EQ(texts.size(), 61u);
    for (std::size_t i = 0; i < 60; ++i) ASSERT_EQ(texts[i], "DrawText(back1,10,460," + text("000.000") + ")") << i;
    EXPECT_EQ(texts[60], "DrawText(back1,10,460," + text("060.000") + ")");
    EXPECT_EQ(log().count("secondsSinceMidnight"), 3u);
    EXPECT_EQ(form.state().readout.FPS(), 60.0f);
    EXPECT_EQ(form.state().readout.LastTime(), 100.5f);
    EXPECT_EQ(form.state().readout.FrameCount(), 1);
}

TEST_F(Form1Test, ZeroIntervalLeavesThatFrameBlittedButNotFlippedAndTheNextStepSamplesAgain) {
    rt->scriptClock({100.0f, 100.0f, 101.0f, 101.0f});
    // Pass 122 is the loop's pass after frame 61, since 2 * 61 = 122.
    at(122, [&] {
        EXPECT_EQ(form.state().readout.FrameCount(), 30);
        EXPECT_EQ(form.state().readout.LastTime(), 100.0f);
    });
    sessionOf(62);
    EXPECT_THAT(between(steps(), "pump(121)", "pump(122)"),
                ElementsAre("pump(121)", "Lock(file1,0,0,640,480)", "Unlock(file1,0,0,640,480)",
                            "BltFast(back1,0,0,file1,0,0,640,480)", "pump(122)"));
    EXPECT_EQ(log().startingWith("DrawText").back(), "DrawText(back1,10,460," + text("030.000") + ")");
    // 62 frames were run and frame 61 was not flipped.
    EXPECT_EQ(display().flips(), 61);
    EXPECT_EQ(form.state().readout.FPS(), 30.0f);
    EXPECT_EQ(form.state().readout.FrameCount(), 1);
}

// The clock restarts at midnight, so the interval is 0.25 - 86399.75 = -86399.5 seconds. The rate
// is about -0.00035, which three decimals show as zero with its minus sign kept.
TEST_F(Form1Test, SampleAcrossMidnightGivesANegativeRate) {
    rt->scriptClock({86399.75f, 0.25f, 0.25f});
    sessionOf(61);
    EXPECT_EQ(form.state().readout.FPS(), static_cast<float>(30.0 / (0.25 - 86399.75)));
    EXPECT_EQ(log().startingWith("DrawText").back(), "DrawText(back1,10,460," + text("-000.000") + ")");
}

// No click is queued, so Init returns only because the failure itself ends the session.
TEST_F(Form1Test, RippleFailurePathEndsTheSessionWithOneLine) {
    // Armed in the loop's pass after frame 2, so the next GetLockedArray call is the one in frame
    // 3.
    at(4, [&] { rt->faults().failNext("GetLockedArray"); }); // inside frame 3's rewrite
    EXPECT_EQ(session(), "ripple: session ended: injected: GetLockedArray\n");
    EXPECT_THAT(rt->toldUser(), ElementsAre("The animation stopped: injected: GetLockedArray"));
    EXPECT_EQ(display().flips(), 2);
    EXPECT_TRUE(display().desktopMode());
    EXPECT_FALSE(form.state().bRunning);
    // The rest of that frame fails on the ended session's surfaces; the loop
    // leaves after its pass.
    EXPECT_THAT(log().names(indexOf("unload(Form1)", indexOf("pump(5)")) + 1),
                ElementsAre("BltFast", "DrawText", "pump", "RestoreDisplayMode", "handle", "build",
                            "SetCooperativeLevel", "unload"));
}

TEST_F(Form1Test, RippleFailureWhoseEndFailsIsNotReportedAsAnEnd) {
    // The ripple's failure path runs endit, which fails: the frame is
    // abandoned, the session goes on, and nothing claims that it ended.
    at(4, [&] {
        rt->faults().failNext("GetLockedArray");
        // This makes the ending fail at its first platform call. The fault is used up there, so
        // the click in pass 8 can still end the session normally.
        rt->faults().failNext("RestoreDisplayMode");
    });
    EXPECT_EQ(sessionOf(4), "");
    // Frames 1, 2 and 4; frame 3 was abandoned before its flip.
    EXPECT_EQ(display().flips(), 3);
    EXPECT_THAT(rt->toldUser(), ElementsAre());
}

TEST_F(Form1Test, LockFailureAbandonsOnlyThatFrame) {
    // The failure path's Unlock of the unlocked surface is refused, so the
    // frame is abandoned and the session goes on.
    at(4, [&] { rt->faults().failNext("Lock"); });
    EXPECT_EQ(sessionOf(4), "");
    EXPECT_EQ(display().flips(), 3);
    // Counting starts at frame 3's own pass, so a blit made by the abandoned frame would raise
    // this to 2.
    EXPECT_EQ(log().count("BltFast", indexOf("pump(5)")), 1u); // frame 4 only
}

} // namespace
} // namespace ripple
