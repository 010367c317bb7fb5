// The EGL presenter on surfaces of the test's own under a real compositor:
// weston's headless back end, which run-under-weston.sh starts for this
// test, and Mesa's EGL on its Wayland platform, whose renderer here runs on
// the CPU (llvmpipe). What the compositor shows is taken from its
// screenshots and held against the raster presenter's scaler.

#include "platform/egl/EglSurfacePresenter.h"
#include "platform/Failure.h"
#include "platform/qt/display/presenting/FrameScaler.h"
#include "platform/qt/display/presenting/GlCalls.h"
#include "platform/qt/display/presenting/SoftwareRenderer.h"
#include "tests/support/NearPictures.h"
#include "tests/support/WestonScreenshot.h"
#include "tests/wayland/WaylandTestClient.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace ripple::egl {
namespace {

using test::FullScreenToplevel;
using test::WaylandTestConnection;

const EglSurfacePresenter::Settings kForced = {.acceptSoftwareRenderer = true, .faults = nullptr};
const EglSurfacePresenter::Settings kAutomatic = {.acceptSoftwareRenderer = false, .faults = nullptr};

// A frame of the 320x240 8-bit mode: no pixel black (so that the picture's
// extent shows on the output), no two neighbours alike (so that a shifted,
// mirrored or blurred picture shows).
MemorySurface patternFrame() {
    MemorySurface frame(320, 240, 8);
    for (std::int32_t y = 0; y < frame.height(); ++y)
        for (std::int32_t x = 0; x < frame.width(); ++x)
            frame.bits()[y * frame.pitch() + x] = static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 215);
    return frame;
}

// What the raster presenter shows of frame on a surface of that size.
QImage rasterPicture(const MemorySurface& frame, std::int32_t width, std::int32_t height,
                     qt::FrameFitMode fit = qt::FrameFitMode::Contain) {
    QImage picture(width, height, QImage::Format_RGB32);
    qt::FrameScaler scaler;
    scaler.setFitMode(fit);
    scaler.render(frame, picture);
    return picture;
}

// The output shows frame as the raster presenter would on a surface of
// width x height: the picture fitted with black bars, the surface centred on
// the output (where weston puts a full-screen surface smaller than it).
::testing::AssertionResult showsFrame(const QImage& shot, const MemorySurface& frame, std::int32_t width,
                                      std::int32_t height) {
    const QRect surface(QPoint((shot.width() - width) / 2, (shot.height() - height) / 2), QSize(width, height));
    const qt::FrameFit fit = qt::fitFrame(frame.width(), frame.height(), width, height);
    const QRect picture(surface.topLeft() + QPoint(fit.x, fit.y), QSize(fit.width, fit.height));
    if (const QRect inked = test::inkedArea(shot); inked != picture)
        return ::testing::AssertionFailure()
               << "what is not black on the output is " << inked.width() << "x" << inked.height() << " at " << inked.x()
               << "," << inked.y() << ", not the picture's " << picture.width() << "x" << picture.height() << " at "
               << picture.x() << "," << picture.y();
    return test::nearPictures(shot.copy(surface), rasterPicture(frame, width, height));
}

bool displayInitialised(wl_display* connection) {
    return eglQueryString(eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, connection, nullptr), EGL_VERSION) != nullptr;
}

// The reason a presenter could not be made; none if it could.
std::optional<std::string> refusal(WaylandTestConnection& connection, FullScreenToplevel& toplevel,
                                   EglSurfacePresenter::Settings settings) {
    try {
        EglSurfacePresenter presenter(connection.display(), toplevel.surface(), toplevel.width(), toplevel.height(),
                                      std::move(settings));
        return std::nullopt;
    } catch (const Failure& e) {
        return e.what();
    }
}

bool isOneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

class EglSurfacePresenterTest : public ::testing::Test {
protected:
    // Asks for the frame callback first, as a host does, since the swap commits.
    void showAndWait(EglSurfacePresenter& presenter, FullScreenToplevel& on) {
        on.askForFrame();
        presenter.present(frame);
        ASSERT_TRUE(on.waitForFrame()) << "the compositor never showed the frame";
    }

    WaylandTestConnection connection;
    FullScreenToplevel toplevel{connection};
    const MemorySurface frame = patternFrame();
};

TEST_F(EglSurfacePresenterTest, ShowsTheFrameSharplyWithBarsAndAfterAResize) {
    ASSERT_NE(toplevel.width() * 3, toplevel.height() * 4) << "a 4:3 output leaves no bars to see";
    EglSurfacePresenter presenter(connection.display(), toplevel.surface(), toplevel.width(), toplevel.height(),
                                  kForced);
    showAndWait(presenter, toplevel);
    EXPECT_TRUE(showsFrame(test::westonScreenshot(), frame, toplevel.width(), toplevel.height()));

    // Wider still, and smaller than the output, which centres it on black.
    presenter.resize(1000, 400);
    showAndWait(presenter, toplevel);
    EXPECT_TRUE(showsFrame(test::westonScreenshot(), frame, 1000, 400));
}

// Covering, the picture fills the surface, its edges cropped, as the
// raster presenter's cover fit crops them.
TEST_F(EglSurfacePresenterTest, CoversTheSurfaceWhenToldTo) {
    EglSurfacePresenter::Settings settings = kForced;
    settings.fit = qt::FrameFitMode::Cover;
    EglSurfacePresenter presenter(connection.display(), toplevel.surface(), toplevel.width(), toplevel.height(),
                                  settings);
    showAndWait(presenter, toplevel);
    const QImage shot = test::westonScreenshot();
    const QRect surface(QPoint((shot.width() - toplevel.width()) / 2, (shot.height() - toplevel.height()) / 2),
                        QSize(toplevel.width(), toplevel.height()));
    EXPECT_EQ(test::inkedArea(shot), surface) << "a covered surface has no bars";
    EXPECT_TRUE(test::nearPictures(shot.copy(surface),
                                   rasterPicture(frame, toplevel.width(), toplevel.height(), qt::FrameFitMode::Cover)));
}

TEST_F(EglSurfacePresenterTest, RefusesASoftwareRendererUnlessAcceptedAndLetsGoOfAllItMade) {
    std::string renderer;
    {
        const EglSurfacePresenter forced(connection.display(), toplevel.surface(), toplevel.width(), toplevel.height(),
                                         kForced);
        renderer = forced.rendererName();
    }
    if (!qt::isSoftwareRenderer(renderer)) GTEST_SKIP() << "OpenGL runs on a GPU here: " << renderer;
    EXPECT_FALSE(displayInitialised(connection.display())) << "the last presenter terminates the display it made";

    const std::optional<std::string> reason = refusal(connection, toplevel, kAutomatic);
    ASSERT_TRUE(reason.has_value()) << "the automatic choice took " << renderer;
    EXPECT_NE(reason->find(renderer), std::string::npos) << *reason;
    EXPECT_NE(reason->find("raster presenter"), std::string::npos) << *reason;
    EXPECT_TRUE(isOneLine(*reason)) << *reason;
    EXPECT_FALSE(displayInitialised(connection.display())) << "a refusal lets go of the display";

    // Nothing was committed: the surface is as fresh as before.
    EglSurfacePresenter again(connection.display(), toplevel.surface(), toplevel.width(), toplevel.height(), kForced);
    showAndWait(again, toplevel);
    EXPECT_TRUE(showsFrame(test::westonScreenshot(), frame, toplevel.width(), toplevel.height()));
}

TEST_F(EglSurfacePresenterTest, PresentersOnOneConnectionShareItsDisplayUntilTheLastGoes) {
    FullScreenToplevel second(connection);
    auto first = std::make_optional<EglSurfacePresenter>(connection.display(), toplevel.surface(), toplevel.width(),
                                                         toplevel.height(), kForced);
    EglSurfacePresenter other(connection.display(), second.surface(), second.width(), second.height(), kForced);
    first.reset();
    ASSERT_TRUE(displayInitialised(connection.display())) << "the display went with the first presenter";
    showAndWait(other, second);
    EXPECT_TRUE(showsFrame(test::westonScreenshot(), frame, second.width(), second.height()));
}

TEST_F(EglSurfacePresenterTest, LeavesADisplaySomeoneElseInitialisedAsItWas) {
    const EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, connection.display(), nullptr);
    ASSERT_EQ(eglInitialize(display, nullptr, nullptr), EGL_TRUE);
    {
        EglSurfacePresenter presenter(connection.display(), toplevel.surface(), toplevel.width(), toplevel.height(),
                                      kForced);
        showAndWait(presenter, toplevel);
    }
    EXPECT_TRUE(displayInitialised(connection.display()));
    eglTerminate(display);
}

// The one step of OpenGL that fails, as the platform would make it.
class FailingGlStep final : public qt::GlStepFaults {
public:
    explicit FailingGlStep(qt::GlStep step) : step_(step) {}
    bool fails(qt::GlStep step) const override { return step == step_; }

private:
    qt::GlStep step_;
};

struct FailingStep {
    const char* name;
    qt::GlStep step;
    const char* reasonHolds;
    friend void PrintTo(const FailingStep& c, std::ostream* out) { *out << c.name; }
};

class EglSurfacePresenterFailing : public EglSurfacePresenterTest, public ::testing::WithParamInterface<FailingStep> {};

// Each step's failure ends the presenter with its reason, in one line; one
// found while it is made lets go of everything it made.
TEST_P(EglSurfacePresenterFailing, SaysWhichStepFailedInOneLine) {
    const FailingStep& c = GetParam();
    const EglSurfacePresenter::Settings settings{.acceptSoftwareRenderer = true,
                                                 .faults = std::make_shared<FailingGlStep>(c.step)};
    std::string reason;
    if (c.step == qt::GlStep::DrawFrame) {
        EglSurfacePresenter presenter(connection.display(), toplevel.surface(), toplevel.width(), toplevel.height(),
                                      settings);
        try {
            presenter.present(frame);
            ADD_FAILURE() << "the frame was presented";
        } catch (const Failure& e) {
            reason = e.what();
        }
    } else {
        reason = refusal(connection, toplevel, settings).value_or("");
        EXPECT_FALSE(displayInitialised(connection.display())) << "the display outlived the failed presenter";
    }
    EXPECT_NE(reason.find(c.reasonHolds), std::string::npos) << reason;
    EXPECT_TRUE(isOneLine(reason)) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EglSurfacePresenterFailing,
    ::testing::Values(FailingStep{"Context", qt::GlStep::MakeContext, "no OpenGL ES 2 context could be made"},
                      FailingStep{"Shaders", qt::GlStep::BuildShaders, "shaders did not build"},
                      FailingStep{"FirstFrameCheck", qt::GlStep::CheckFirstFrame, "the first frame read back"},
                      FailingStep{"Draw", qt::GlStep::DrawFrame, "could not be made current"}),
    [](const ::testing::TestParamInfo<FailingStep>& step) { return std::string(step.param.name); });

// Every entry point the renderer calls is looked up, and one the context
// lacks is named.
TEST(GlCalls, LooksUpEveryEntryPointAndNamesTheMissing) {
    const qt::GlEntryPoint anything = [] {};
    const qt::GlCalls calls = qt::lookUpGlCalls([&](const char*) { return anything; });
    constexpr std::size_t kEntries = sizeof(qt::GlCalls) / sizeof(qt::GlEntryPoint);
    std::array<qt::GlEntryPoint, kEntries> entries{};
    std::memcpy(entries.data(), &calls, sizeof calls);
    for (std::size_t i = 0; i < kEntries; ++i) EXPECT_EQ(entries[i], anything) << "entry " << i;

    try {
        qt::lookUpGlCalls([&](const char* name) {
            return std::strcmp(name, "glViewport") == 0 || std::strcmp(name, "glClear") == 0 ? nullptr : anything;
        });
        ADD_FAILURE() << "the missing entry points went unnoticed";
    } catch (const Failure& e) {
        EXPECT_STREQ(e.what(), "OpenGL lacks glClear, glViewport");
    }
}

} // namespace
} // namespace ripple::egl
