/*
 * Checks that the fake display enforces its rules and can be steered by a test. The fixture
 * supplies a runtime, a window and a DirectDraw object, and startSession takes them through level,
 * mode and primary surface in the order the fake demands. The tests then break that order, lose
 * surfaces, mark files missing or arm faults, and compare the errors, the surface contents and the
 * log.
 */
#include "platform/Failure.h"
#include "tests/double/FakeRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace ripple::fake {
namespace {

WindowDesign design(std::string name) {
    WindowDesign s;
    s.name = std::move(name);
    return s;
}

using ::testing::HasSubstr;

// The members depend on their order: the window and the DirectDraw object are made from rt.
// GoogleTest builds a new fixture for each test, so logs start with these three calls and surface
// names count from 1 again.
struct FakeDisplayTest : ::testing::Test {
    std::shared_ptr<FakeRuntime> rt = std::make_shared<FakeRuntime>();
    std::shared_ptr<Window> form1 = rt->createWindow(design("Form1"), {});
    std::shared_ptr<DirectDraw7> dd = rt->createDirectX7()->DirectDrawCreate("");

    SurfacePtr startSession(std::int32_t w, std::int32_t h) {
        // handle() builds Form1 on the way, which gives the live handle that setting a level
        // needs.
        dd->SetCooperativeLevel(form1->handle(), kFullScreenExclusiveLevel);
        dd->SetDisplayMode(w, h, 8, 0, 0);
        DDSURFACEDESC2 desc;
        desc.flags = kPrimaryDescFlags;
        desc.caps = kPrimaryCaps;
        desc.backBufferCount = 1;
        return dd->CreateSurface(desc);
    }
};

TEST_F(FakeDisplayTest, ModeNeedsTheExclusiveLevelAndAListedMode) {
    try {
        // This mode is in the default list, so the missing level is the sole reason to refuse it.
        dd->SetDisplayMode(640, 480, 8, 0, 0);
        FAIL() << "no level";
    } catch (const Failure& f) {
        EXPECT_THAT(f.what(), HasSubstr("exclusive"));
    }
    dd->SetCooperativeLevel(form1->handle(), kFullScreenExclusiveLevel);
    try {
        dd->SetDisplayMode(0, 0, 0, 0, 0);
        FAIL() << "not listed";
    } catch (const Failure& f) {
        EXPECT_THAT(f.what(), HasSubstr("0x0 at 0 bits"));
    }
    // Neither refused call may have changed the mode.
    EXPECT_TRUE(rt->display().desktopMode());
    dd->SetDisplayMode(800, 600, 8, 0, 0);
    EXPECT_EQ(rt->display().currentMode(), (DisplayMode{800, 600, 8}));
    dd->RestoreDisplayMode();
    EXPECT_TRUE(rt->display().desktopMode());
    // Refused calls are logged as well: the first SetDisplayMode comes before any level, the
    // second is the unlisted 0x0. handle and build stand before SetCooperativeLevel because its
    // argument is evaluated first.
    EXPECT_EQ(rt->log().names(), (std::vector<std::string>{"createWindow", "createDirectX7", "DirectDrawCreate",
                                                           "SetDisplayMode", "handle", "build", "SetCooperativeLevel",
                                                           "SetDisplayMode", "SetDisplayMode", "RestoreDisplayMode"}));
}

TEST_F(FakeDisplayTest, FlippingChainOfTheModesSizeThatFlipsAndGetsLost) {
    SurfacePtr primary = startSession(640, 480);
    SurfacePtr back = primary->GetAttachedSurface(DDSCAPS_BACKBUFFER);
    DDSURFACEDESC2 desc;
    back->GetSurfaceDesc(desc);
    EXPECT_EQ(desc.width, 640);
    EXPECT_EQ(desc.height, 480);
    EXPECT_EQ(desc.rgbBitCount, 8);

    // Writes the pixel behind the back of Lock; the flip swaps the contents, so the 99 must turn
    // up on the primary.
    rt->display().back()->bits()[0] = 99;
    primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(rt->display().primary()->at(0, 0), 99);
    EXPECT_EQ(rt->display().flips(), 1);

    rt->display().loseSurfaces();
    EXPECT_THROW(primary->Flip(nullptr, DDFLIP_WAIT), Failure);
    EXPECT_THROW(back->Lock(RECT{0, 0, 640, 480}, desc, DDLOCK_WAIT, 0), Failure);
    dd->RestoreAllSurfaces();
    primary->Flip(nullptr, DDFLIP_WAIT);
    // Three entries: the flip that worked, the one refused while the chain was lost, and the one
    // after restoring. A call that fails is recorded all the same.
    EXPECT_EQ(rt->log().startingWith("Flip"), (std::vector<std::string>(3, "Flip(primary1)")));

    // Back at the normal level the chain is lost and cannot be restored.
    dd->SetCooperativeLevel(form1->handle(), DDSCL_NORMAL);
    EXPECT_THROW(primary->Flip(nullptr, DDFLIP_WAIT), Failure);
    // Restoring itself throws here, because it needs the exclusive level that the line above the
    // flip gave up.
    EXPECT_THROW(dd->RestoreAllSurfaces(), Failure);
}

TEST_F(FakeDisplayTest, PictureFilesLoadAPatternOrFailWhenMissing) {
    DDSURFACEDESC2 desc;
    desc.flags = kFileSurfaceFlags;
    desc.caps = DDSCAPS_SYSTEMMEMORY;
    desc.width = 64;
    desc.height = 32;
    rt->display().setFileSeed("/p/a.bmp", 5);
    SurfacePtr s = dd->CreateSurfaceFromFile("/p/a.bmp", desc);
    // The name and the pixels can be read through the fake type, not through the interface
    // pointer.
    auto* f = dynamic_cast<FakeSurface*>(s.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name(), "file1");
    EXPECT_EQ(f->at(10, 3), FakeDisplay::patternByte(10, 3, 5));

    rt->display().markMissing("/p/b.bmp");
    try {
        dd->CreateSurfaceFromFile("/p/b.bmp", desc);
        FAIL();
    } catch (const Failure& e) {
        EXPECT_STREQ(e.what(), "no such file: /p/b.bmp");
    }
}

TEST_F(FakeDisplayTest, InjectedFailuresCountFromWhenArmed) {
    SurfacePtr primary = startSession(640, 480);
    SurfacePtr back = primary->GetAttachedSurface(DDSCAPS_BACKBUFFER);
    const RECT all{0, 0, 640, 480};
    DDSURFACEDESC2 desc;
    back->Lock(all, desc, DDLOCK_WAIT, 0);
    back->Unlock(all);
    // The Lock already made does not count. With n = 2 the next one passes and the one after it
    // fails.
    rt->faults().failAt("Lock", 2);
    back->Lock(all, desc, DDLOCK_WAIT, 0);
    back->Unlock(all);
    try {
        back->Lock(all, desc, DDLOCK_WAIT, 0);
        FAIL();
    } catch (const Failure& f) {
        EXPECT_STREQ(f.what(), "injected: Lock");
    }
    EXPECT_FALSE(rt->display().back()->isLocked()); // failed before doing anything
    back->Lock(all, desc, DDLOCK_WAIT, 0);          // the rule has gone
    back->Unlock(all);

    // The key spells out the level, so setting the exclusive level still works below, while each
    // call with level 8 fails until the rule is cleared.
    rt->faults().failAlways("SetCooperativeLevel(Form1,8)");
    EXPECT_THROW(dd->SetCooperativeLevel(form1->handle(), DDSCL_NORMAL), Failure);
    EXPECT_THROW(dd->SetCooperativeLevel(form1->handle(), DDSCL_NORMAL), Failure);
    dd->SetCooperativeLevel(form1->handle(), kFullScreenExclusiveLevel);
    // One Lock and two SetCooperativeLevel calls were made to fail; calls that went through are
    // not listed.
    EXPECT_EQ(rt->faults().fired().size(), 3u);

    // Two scripted statuses serve two calls, and the third falls back to the default, DD_OK.
    rt->display().scriptCooperativeLevel({2, 2});
    EXPECT_EQ(dd->TestCooperativeLevel(), 2);
    EXPECT_EQ(dd->TestCooperativeLevel(), 2);
    EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
}

} // namespace
} // namespace ripple::fake
