/*
 * Checks the order in which a DirectDraw object must be used: first the full-screen exclusive
 * level, then a display mode, then the primary surface. Steps taken too early and arguments that
 * are not supported must raise a Failure, and most tests match a part of its message so that the
 * right check is known to have refused. The fixture supplies the object, a registered window and
 * helpers that take the screen and make the chain. Losing the screen to a second object is covered
 * as well.
 */
#include "DisplayTestSupport.h"

#include "platform/Failure.h"

namespace ripple::qt::test {
namespace {

using Levels = DisplayTest;

TEST_F(Levels, SetDisplayModeNeedsTheExclusiveLevel) {
    // Refused twice for the same reason: first with no level set at all, then with the normal
    // level, which is not enough either.
    EXPECT_THAT(failureOf([&] { dd->SetDisplayMode(640, 480, 8, 0, 0); }), ::testing::HasSubstr("exclusive"));
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    EXPECT_THAT(failureOf([&] { dd->SetDisplayMode(640, 480, 8, 0, 0); }), ::testing::HasSubstr("exclusive"));
}

struct RefusedMode {
    std::int32_t width, height, bpp;
    const char* named;
};

class RefusedModes : public DisplayTest, public ::testing::WithParamInterface<RefusedMode> {};

TEST_P(RefusedModes, AreRefusedWithAFailureThatNamesTheMode) {
    const RefusedMode& m = GetParam();
    dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    EXPECT_THAT(failureOf([&] { dd->SetDisplayMode(m.width, m.height, m.bpp, 0, 0); }), ::testing::HasSubstr(m.named));
}

// Near misses matter here: 640x480 exists but not at 24 bits, and 641x480 is one pixel off a
// listed size. Zero and negative sizes must appear in the message as they were passed.
INSTANTIATE_TEST_SUITE_P(NotListed, RefusedModes,
                         ::testing::Values(RefusedMode{0, 0, 0, "0x0 at 0 bits per pixel"},
                                           RefusedMode{640, 480, 24, "640x480 at 24 bits per pixel"},
                                           RefusedMode{641, 480, 8, "641x480 at 8 bits per pixel"},
                                           RefusedMode{1920, 1080, 32, "1920x1080 at 32 bits per pixel"},
                                           RefusedMode{-640, 480, 8, "-640x480 at 8 bits per pixel"}));

TEST_F(Levels, OnlyTheNormalAndTheFullScreenExclusiveLevelsExist) {
    EXPECT_THAT(failureOf([&] { dd->SetCooperativeLevel(handle, 17); }), ::testing::HasSubstr("flags 17"));
    // The level itself is valid in this call, so the refusal can come from nothing but the handle,
    // which the fixture never registered.
    EXPECT_THAT(failureOf([&] { dd->SetCooperativeLevel(handle + 1000, DDSCL_NORMAL); }),
                ::testing::HasSubstr("window handle"));
}

TEST_F(Levels, RefreshRateAndFlagsOfSetDisplayModeMustBeZero) {
    dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    // Each call has just one non-zero value among the last two arguments, so the rate and the
    // flags are shown to be refused independently.
    EXPECT_THROW(dd->SetDisplayMode(640, 480, 8, 75, 0), Failure);
    EXPECT_THROW(dd->SetDisplayMode(640, 480, 8, 0, 1), Failure);
}

TEST_F(Levels, TestCooperativeLevelReportsUsableAtBothLevels) {
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK); // no level yet
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
    takeScreen();
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
}

// Both objects come from the same display and so compete for one screen. When the second takes the
// exclusive level, the first no longer tests as usable and its primary surface is marked lost. The
// chain has to exist beforehand for there to be something to lose.
TEST_F(Levels, AnotherObjectTakingTheScreenLosesTheFirstOnesChain) {
    takeScreen();
    makeChain();
    auto other = display->newDirectX7()->DirectDrawCreate("");
    other->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    EXPECT_NE(dd->TestCooperativeLevel(), DD_OK);
    EXPECT_EQ(other->TestCooperativeLevel(), DD_OK);
    EXPECT_TRUE(dynamic_cast<MemorySurface&>(*primary).isLost());
}

struct RefusedSurface {
    const char* what;
    std::int32_t flags, caps, backBuffers;
    const char* named;
};

class RefusedSurfaces : public DisplayTest, public ::testing::WithParamInterface<RefusedSurface> {};

TEST_P(RefusedSurfaces, AreRefusedWithAFailureThatNamesWhatIsWrong) {
    const RefusedSurface& r = GetParam();
    // The level and the mode must be in place first; otherwise CreateSurface would refuse for lack
    // of those and never reach the description.
    takeScreen();
    DDSURFACEDESC2 d;
    d.flags = r.flags;
    d.caps = r.caps;
    d.backBufferCount = r.backBuffers;
    EXPECT_THAT(failureOf([&] { dd->CreateSurface(d); }), ::testing::HasSubstr(r.named)) << r.what;
}

// Each row departs in a single value from flags 33, caps 536 and one back buffer, so the text
// expected in the message belongs to that value.
INSTANTIATE_TEST_SUITE_P(Primary, RefusedSurfaces,
                         ::testing::Values(RefusedSurface{"caps only", 1, 536, 1, "flags 1"},
                                           RefusedSurface{"no flip", 33, 512, 1, "caps 512"},
                                           RefusedSurface{"two back buffers", 33, 536, 2, "2 back buffers"},
                                           RefusedSurface{"no back buffer", 33, 536, 0, "0 back buffers"}));

// With neither level nor mode the message speaks of the level, so that is checked first. After
// RestoreDisplayMode the complaint is about the mode again and not the level: the object keeps its
// level but needs a new SetDisplayMode before it can create surfaces.
TEST_F(Levels, CreateSurfaceNeedsTheExclusiveLevelAndASetMode) {
    DDSURFACEDESC2 d = primaryDesc();
    EXPECT_THAT(failureOf([&] { dd->CreateSurface(d); }), ::testing::HasSubstr("exclusive"));
    dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    EXPECT_THAT(failureOf([&] { dd->CreateSurface(d); }), ::testing::HasSubstr("no display mode"));
    dd->SetDisplayMode(640, 480, 8, 0, 0);
    EXPECT_NO_THROW(dd->CreateSurface(d));
    dd->RestoreDisplayMode();
    EXPECT_THAT(failureOf([&] { dd->CreateSurface(d); }), ::testing::HasSubstr("no display mode"));
}

TEST_F(Levels, OnlyTheDefaultDeviceExists) {
    EXPECT_THROW(display->newDirectX7()->DirectDrawCreate("{other}"), Failure);
}

} // namespace
} // namespace ripple::qt::test
