// How the presenter is chosen, and every way OpenGL can fail handing the
// screen to the raster presenter, with one line on stderr and for good.

#include "GlTestSupport.h"

#include "../display/DisplayTestSupport.h"
#include "platform/DefaultPalette.h"
#include "platform/qt/display/presenting/PresenterChoice.h"
#include "platform/qt/display/presenting/RasterPresenter.h"

#include <QCoreApplication>

#include <optional>

namespace ripple::qt::test {
namespace {

// Sets RIPPLE_PRESENTER for one test; the test run's own value comes back after.
class PresenterVariable {
public:
    // The old value is read in the initializer, before the body changes the variable. Nothing at
    // all takes the variable away, which leaves the choice to the program. Make one before
    // whiteSession(), since the presenter is chosen as the session starts.
    explicit PresenterVariable(std::optional<QByteArray> value) : saved_(qgetenv("RIPPLE_PRESENTER")) {
        if (value) qputenv("RIPPLE_PRESENTER", *value);
        else qunsetenv("RIPPLE_PRESENTER");
    }
    ~PresenterVariable() { qputenv("RIPPLE_PRESENTER", saved_); }

private:
    QByteArray saved_;
};

// Runs each test from a forgotten choice, with a fault the test can switch while presenters are
// alive, and with stderr captured so that the program's lines can be counted.
class Choice : public DisplayTest {
protected:
    void SetUp() override {
        // The choice outlasts a session, so without this a failure in one test would settle the
        // presenter for the next.
        resetPresenterChoiceForTesting();
        // Shared and not copied: a later failAt() reaches presenters made earlier.
        glFaults = failing;
        // The base is set up before the capture starts, so its own output is not counted.
        DisplayTest::SetUp();
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override {
        // A capture left open would abort the next test's CaptureStderr, so it is closed here when
        // the test did not take it.
        if (!stderrTaken_) ::testing::internal::GetCapturedStderr();
        DisplayTest::TearDown();
    }
    // Ends the capture as it reads it, so call it at most once a test, after the last step whose
    // output counts.
    std::string takeStderr() {
        stderrTaken_ = true;
        return ::testing::internal::GetCapturedStderr();
    }
    // Looked up anew at each call, as presenters come and go with the session; null when there is
    // none.
    GlPresenter* gl() const { return window->findChild<GlPresenter*>(); }
    RasterPresenter* raster() const { return window->findChild<RasterPresenter*>(); }
    void failAt(std::optional<GlStep> step) { failing->step = step; }
    // A session showing a white frame, given time to show it.
    void whiteSession() {
        takeScreen();
        makeChain();
        fill(dynamic_cast<MemorySurface&>(*back), kPaletteWhite);
        primary->Flip(nullptr, DDFLIP_WAIT);
        // Only an OpenGL presenter that is still working is waited for. After a failure the raster
        // presenter has the screen.
        if (GlPresenter* p = gl(); p != nullptr && p->failure().empty()) waitUntilExposed(*p);
    }
    // The raster presenter shows the frame, and no OpenGL is in the way.
    void expectRasterShowsTheFrame() {
        RasterPresenter* p = raster();
        // Leaves only this helper when it fails; the calling test runs on to its own checks.
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isVisible());
        // A failed OpenGL presenter may still exist, so being hidden is as good as being gone.
        if (GlPresenter* g = gl()) {
            EXPECT_FALSE(g->isVisible());
        }
        const QImage picture = p->grab().toImage();
        EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), 0xFFFFFFFFu);
    }

private:
    const std::shared_ptr<FailingGlStep> failing = std::make_shared<FailingGlStep>();
    bool stderrTaken_ = false;
};

struct FailingStep {
    const char* name;
    GlStep step;
    const char* reason;
    friend void PrintTo(const FailingStep& s, std::ostream* out) { *out << s.name; }
};

// Choice already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class FallbackAt : public Choice, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(FallbackAt, LeavesTheRasterPresenterShowingTheFrameWithOneLineWhy) {
    failAt(GetParam().step);
    whiteSession();
    expectRasterShowsTheFrame();
    const std::string said = takeStderr();
    EXPECT_EQ(programLines(said), 1) << said;
    EXPECT_NE(said.find(GetParam().reason), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FallbackAt,
    ::testing::Values(FailingStep{"Context", GlStep::MakeContext, "no OpenGL context"},
                      FailingStep{"Shaders", GlStep::BuildShaders, "shaders did not build"},
                      FailingStep{"FirstFrameCheck", GlStep::CheckFirstFrame, "the first frame read back"},
                      FailingStep{"FirstDraw", GlStep::DrawFrame, "context was lost"}),
    [](const ::testing::TestParamInfo<FailingStep>& param) { return std::string(param.param.name); });

TEST_F(Choice, AContextLostLaterHandsTheLastFrameToTheRasterPresenter) {
    whiteSession();
    // Makes sure OpenGL really showed the first frame, or the raster picture below would prove
    // nothing about a handover.
    ASSERT_NE(gl(), nullptr);
    ASSERT_EQ(gl()->failure(), "");
    failAt(GlStep::DrawFrame);
    fill(dynamic_cast<MemorySurface&>(*back), kPaletteWhite);
    primary->Flip(nullptr, DDFLIP_WAIT);
    expectRasterShowsTheFrame();
    EXPECT_EQ(programLines(takeStderr()), 1);
}

TEST_F(Choice, AfterAFailureOpenGlIsNotTriedAgainNorSaidAgain) {
    failAt(GlStep::MakeContext);
    whiteSession();
    // With the fault gone OpenGL could start, so its absence in the second session shows that the
    // first failure is remembered.
    failAt(std::nullopt);
    dd->RestoreDisplayMode();
    whiteSession();
    EXPECT_EQ(gl(), nullptr);
    expectRasterShowsTheFrame();
    EXPECT_EQ(programLines(takeStderr()), 1);
}

TEST_F(Choice, ByItselfItRefusesMesasSoftwareRendererWithoutAWord) {
    // No fault is set here: the refusal must come from the renderer's name, so the test relies on
    // running over Mesa's software renderer.
    PresenterVariable automatic(std::nullopt);
    whiteSession();
    EXPECT_EQ(gl(), nullptr);
    expectRasterShowsTheFrame();
    dd->RestoreDisplayMode();
    whiteSession();
    // Counted over both sessions, so a late word in the second would show as well.
    EXPECT_EQ(programLines(takeStderr()), 0);
}

// The same kind of failure as in the next test, but nobody asked for OpenGL here, so it stays
// silent.
TEST_F(Choice, ByItselfAnOpenGlThatFailsToStartIsLeftWithoutAWord) {
    PresenterVariable automatic(std::nullopt);
    failAt(GlStep::MakeContext);
    whiteSession();
    expectRasterShowsTheFrame();
    EXPECT_EQ(programLines(takeStderr()), 0);
}

TEST_F(Choice, AskedForAnOpenGlThatFailsToStartSaysWhy) {
    // Set after the variable and before the session, as both are looked at when the presenter is
    // made.
    PresenterVariable asked("gl");
    failAt(GlStep::BuildShaders);
    whiteSession();
    expectRasterShowsTheFrame();
    const std::string said = takeStderr();
    EXPECT_EQ(programLines(said), 1) << said;
    EXPECT_NE(said.find("showing frames without OpenGL: "), std::string::npos) << said;
}

TEST_F(Choice, RasterForcedIsTakenWithoutAWord) {
    PresenterVariable forced("raster");
    whiteSession();
    EXPECT_EQ(gl(), nullptr);
    expectRasterShowsTheFrame();
    EXPECT_EQ(programLines(takeStderr()), 0);
}

TEST_F(Choice, AnUnknownChoiceIsSaidOnceAndMadeByItself) {
    PresenterVariable unknown("vulkan");
    whiteSession();
    // A second session, to see that the unknown value is not reported again.
    dd->RestoreDisplayMode();
    whiteSession();
    expectRasterShowsTheFrame(); // by itself: not on a software renderer
    const std::string said = takeStderr();
    EXPECT_NE(said.find("RIPPLE_PRESENTER=vulkan"), std::string::npos) << said;
    EXPECT_EQ(programLines(said), 1) << said; // that alone: the choice by itself is no news
}

TEST(SoftwareRenderer, IsMesasOnTheCpuAndNoHardwareOne) {
    for (const char* software :
         {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "Mesa X11 swrast"})
        EXPECT_TRUE(isSoftwareRenderer(software)) << software;
    // Some of these names hold Mesa or LLVM too, so neither word alone may mark a renderer as
    // software.
    for (const char* hardware : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                                 "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
                                 "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "virgl", "V3D 4.2"})
        EXPECT_FALSE(isSoftwareRenderer(hardware)) << hardware;
}

} // namespace
} // namespace ripple::qt::test
