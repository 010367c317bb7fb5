// The swap interval the presenter asks for as its swaps are judged: a swap
// that waits for every refresh keeps interval 1; one that does not pace (a
// driver that shows every second refresh) is asked for interval 0, so that
// the refresh paces the flips at the screen's rate. Mesa's swap here never
// waits, so the swaps' timing is a model's, on a clock of its own; the
// interval still goes to the platform as well.

#include "GlTestSupport.h"

#include "platform/qt/display/pacing/RefreshSource.h"
#include "platform/qt/display/pacing/VirtualRefresh.h"
#include "platform/qt/display/presenting/PacedFlip.h"
#include "platform/qt/display/presenting/PlatformSwapControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

// Last: Xlib's macros would break Qt's headers.
#include <GL/glx.h>
#include <GL/glxext.h>

namespace ripple::qt::test {
namespace {

using std::chrono::nanoseconds;
using Verdict = SwapPacing::Verdict;

bool listNames(const std::string& list, const std::string& name) {
    std::istringstream words(list);
    for (std::string word; words >> word;)
        if (word == name) return true;
    return false;
}

// A display that refreshes every period from time 0, on a clock that only
// the model's swaps and refresh waits move.
struct ModelDisplay {
    nanoseconds period;
    nanoseconds now{0};
    // To the first refresh after now whose count is a multiple of `every`.
    void toRefresh(int every) {
        std::int64_t tick = now / period + 1;
        while (tick % every != 0) ++tick;
        now = period * tick;
    }
};

constexpr nanoseconds kDrawTime = std::chrono::milliseconds(1);

// A driver's swap: with an interval of 1 or more it returns at the refresh
// that shows the frame, every refreshesPerSwap-th one (per interval); with 0
// as soon as the frame is drawn.
class ModelSwaps final : public SwapControl {
public:
    explicit ModelSwaps(ModelDisplay& display) : display_(display) {}
    bool setInterval(QOpenGLContext& context, QWindow& window, int interval) override {
        asked.push_back(interval);
        interval_ = interval;
        platform_.setInterval(context, window, interval);
        return true;
    }
    nanoseconds swapReturned() override {
        display_.now += kDrawTime;
        if (interval_ > 0) display_.toRefresh(refreshesPerSwap * interval_);
        return display_.now;
    }

    int refreshesPerSwap = 1;
    std::vector<int> asked; // the intervals asked for after the format's

private:
    ModelDisplay& display_;
    PlatformSwapControl platform_;
    int interval_ = 1; // the window format's
};

// The screen's refresh, as a flip waits for it when the swap does not pace.
class ModelRefresh final : public RefreshSource {
public:
    explicit ModelRefresh(ModelDisplay& display) : display_(display) {}
    void waitForNextRefresh() override {
        ++waits;
        display_.toRefresh(1);
    }
    int waits = 0;

private:
    ModelDisplay& display_;
};

class GlSwapInterval : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(gl.pacing().refreshPeriod(), display.period);
        ASSERT_TRUE(waitUntilExposed(gl));
    }
    // A flip as the device makes it with the screen's refresh.
    void flip() {
        waitForPace({.refresh = &refresh, .refreshPacesEveryFlip = false}, &gl);
        gl.showFrame(front);
    }
    // Flips until the swaps are judged; true if the refresh paced none of them.
    bool flipUntilJudged() {
        const int waits = refresh.waits;
        for (int i = 0; i < SwapPacing::kSettlingSwaps + SwapPacing::kJudgedIntervals &&
                        gl.pacing().verdict() == Verdict::Measuring;
             ++i)
            flip();
        return refresh.waits == waits;
    }
    // Frames a refresh over a stretch of flips.
    double framesPerRefresh(int frames) {
        const nanoseconds start = display.now;
        for (int i = 0; i < frames; ++i) flip();
        return frames * static_cast<double>(display.period.count()) /
               static_cast<double>((display.now - start).count());
    }
    void switchAwayAndBack() {
        for (const QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
            QEvent e(type);
            QCoreApplication::sendEvent(screen.get(), &e);
        }
    }

    const std::unique_ptr<QWidget> screen = shownScreen({640, 480});
    ModelDisplay display{.period = qt::refreshPeriod(screen->screen()->refreshRate())};
    ModelRefresh refresh{display};
    const std::shared_ptr<ModelSwaps> swaps = std::make_shared<ModelSwaps>(display);
    GlPresenter gl{screen.get(),
                   {.pacedSwaps = true, .acceptSoftwareRenderer = true, .faults = nullptr, .swaps = swaps},
                   [](const std::string& reason) { ADD_FAILURE() << reason; }};
    const std::shared_ptr<MemorySurface> front = std::make_shared<MemorySurface>(320, 240, 8);
};

struct Driver {
    const char* name;
    int refreshesPerSwap;
    Verdict verdict;
    std::vector<int> asked;
    int refreshWaitsPerFrame; // after the verdict
    friend void PrintTo(const Driver& d, std::ostream* out) { *out << d.name; }
};

class GlSwapIntervalOfDriver : public GlSwapInterval, public ::testing::WithParamInterface<Driver> {};

TEST_P(GlSwapIntervalOfDriver, FollowsTheVerdictSoThatTheSessionRunsAtTheScreensRate) {
    swaps->refreshesPerSwap = GetParam().refreshesPerSwap;
    EXPECT_TRUE(flipUntilJudged()); // while judged, the swaps pace
    ASSERT_EQ(gl.pacing().verdict(), GetParam().verdict);
    constexpr int kFrames = 30;
    const int waits = refresh.waits;
    EXPECT_NEAR(framesPerRefresh(kFrames), 1.0, 0.05);
    EXPECT_EQ(swaps->asked, GetParam().asked);
    EXPECT_EQ(refresh.waits - waits, kFrames * GetParam().refreshWaitsPerFrame);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GlSwapIntervalOfDriver,
                         ::testing::Values(Driver{"EveryRefresh", 1, Verdict::SwapWaits, {}, 0},
                                           // Interval 1 would hold the session at half the rate (a third) even
                                           // with the refresh pacing it.
                                           Driver{"EverySecondRefresh", 2, Verdict::SwapRunsFree, {0}, 1},
                                           Driver{"EveryThirdRefresh", 3, Verdict::SwapRunsFree, {0}, 1}),
                         [](const ::testing::TestParamInfo<Driver>& driver) { return std::string(driver.param.name); });

TEST_F(GlSwapInterval, IsOneAgainWhileJudgingAfterExclusiveModeComesBackSoThatAPacingSwapIsFound) {
    swaps->refreshesPerSwap = 2;
    flipUntilJudged();
    ASSERT_EQ(gl.pacing().verdict(), Verdict::SwapRunsFree);
    flip();
    ASSERT_EQ(swaps->asked, std::vector<int>{0});
    switchAwayAndBack();
    swaps->refreshesPerSwap = 1; // another output, or a driver that now shows every refresh
    EXPECT_TRUE(flipUntilJudged());
    EXPECT_EQ(gl.pacing().verdict(), Verdict::SwapWaits);
    EXPECT_EQ(swaps->asked, (std::vector<int>{0, 1}));
    EXPECT_NEAR(framesPerRefresh(30), 1.0, 0.05);
}

// The platform's own part, on this X server's GLX: it asks where the server
// offers a way, and calls nothing that it does not offer.
TEST(PlatformSwapControl, AsksGlxWhereTheServerOffersSwapControl) {
    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.resize(64, 64);
    window.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&window));
    ASSERT_NE(context.nativeInterface<QNativeInterface::QGLXContext>(), nullptr) << "the xcb platform draws with GLX";
    Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    const std::string extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    const bool offersExt = listNames(extensions, "GLX_EXT_swap_control");
    const bool offersMesa = listNames(extensions, "GLX_MESA_swap_control");
    EXPECT_EQ(PlatformSwapControl().setInterval(context, window, 0), offersExt || offersMesa);
    if (offersExt) {
        unsigned interval = 1;
        glXQueryDrawable(display, static_cast<GLXDrawable>(window.winId()), GLX_SWAP_INTERVAL_EXT, &interval);
        EXPECT_EQ(interval, 0u);
    }
    context.doneCurrent();
}

} // namespace
} // namespace ripple::qt::test
