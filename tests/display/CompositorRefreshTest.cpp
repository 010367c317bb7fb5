// Pacing by the compositor's frame callbacks, on a scripted compositor with
// a clock of its own: no test waits for real time.

#include "platform/qt/display/pacing/CompositorRefresh.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ripple::qt {
namespace {

using Clock = FrameCallbackSource::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// What the scripted compositor does: answers a callback `latency` after it
// was asked for while the window is shown; one asked for while it is hidden
// comes `latency` after it is shown again.
struct Script {
    Clock::time_point now{};
    nanoseconds latency = milliseconds(10);
    bool hidden = false;
    bool windowOnScreen = true; // false: nothing can be asked
    bool pending = false;
    std::optional<Clock::time_point> arrival;
    int requests = 0;

    void hide() {
        hidden = true;
        arrival.reset();
    }
    void show() {
        hidden = false;
        if (pending) arrival = now + latency;
    }
};

class ScriptedCompositor final : public FrameCallbackSource {
public:
    explicit ScriptedCompositor(std::shared_ptr<Script> script) : s_(std::move(script)) {}

    bool request() override {
        if (s_->pending) return true;
        if (!s_->windowOnScreen) return false;
        ++s_->requests;
        s_->pending = true;
        s_->arrival = s_->hidden ? std::nullopt : std::optional(s_->now + s_->latency);
        return true;
    }
    bool waitUntil(Clock::time_point deadline) override {
        if (s_->pending && s_->arrival && *s_->arrival <= deadline) {
            s_->now = std::max(s_->now, *s_->arrival);
            s_->pending = false;
            return true;
        }
        s_->now = std::max(s_->now, deadline);
        return false;
    }
    Clock::time_point now() const override { return s_->now; }

private:
    std::shared_ptr<Script> s_;
};

constexpr double kScreenHz = 60.0;
const nanoseconds kPeriod(16666667);

// How one flip's wait went.
struct Wait {
    Clock::time_point began;
    Clock::time_point ended;
    bool byCallback;
};

class CompositorPacing : public ::testing::Test {
protected:
    // One frame as the program makes it: work, then a flip that waits and
    // hands the new frame over.
    Wait frame(nanoseconds work = milliseconds(2)) {
        script->now += work;
        const Wait w = waitOnce();
        refresh.framePresented();
        return w;
    }
    Wait waitOnce() {
        const std::int64_t before = refresh.waitsEndedByCallback();
        const Clock::time_point began = script->now;
        refresh.waitForNextRefresh();
        return {began, script->now, refresh.waitsEndedByCallback() > before};
    }
    static bool onTick(Clock::time_point t) { return t.time_since_epoch() % kPeriod == nanoseconds(0); }

    std::shared_ptr<Script> script = std::make_shared<Script>();
    CompositorRefresh refresh{std::make_unique<ScriptedCompositor>(script), kScreenHz};
};

struct FollowCase {
    const char* name;
    nanoseconds latency;
    nanoseconds work;
};

class CompositorPacingFollows : public CompositorPacing, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CompositorPacingFollows, OneFlipPerCallbackAtTheCompositorsPaceNotTheScreensRate) {
    script->latency = GetParam().latency;
    frame(); // the first flip has no frame before it to ask about
    for (int i = 0; i < 20; ++i) {
        const Clock::time_point presented = script->now;
        const Wait w = frame(GetParam().work);
        ASSERT_TRUE(w.byCallback) << "frame " << i;
        // The moment the compositor asks, or at once when it asked already.
        EXPECT_EQ(w.ended, std::max(presented + GetParam().latency, w.began)) << "frame " << i;
    }
    EXPECT_EQ(script->requests, 21);
}

INSTANTIATE_TEST_SUITE_P(Compositors, CompositorPacingFollows,
                         ::testing::Values(FollowCase{"Faster", milliseconds(7), milliseconds(2)},
                                           FollowCase{"AtTheScreensRate", kPeriod, milliseconds(2)},
                                           FollowCase{"SlowerButWithinTwoPeriods", milliseconds(30), milliseconds(2)},
                                           FollowCase{"AskingBeforeTheFrameIsMade", microseconds(500),
                                                      milliseconds(3)}),
                         [](const ::testing::TestParamInfo<FollowCase>& c) { return std::string(c.param.name); });

TEST_F(CompositorPacing, WithoutCallbacksWithinTwoPeriodsFlipsFallBackToTheVirtualRefresh) {
    frame();
    frame();
    script->hide();
    const Clock::time_point presented = script->now;
    const Wait first = frame(nanoseconds(0));
    EXPECT_FALSE(first.byCallback);
    // Two periods for the callback, then the next tick.
    EXPECT_GE(first.ended, presented + 2 * kPeriod);
    EXPECT_LE(first.ended, presented + 3 * kPeriod);
    EXPECT_TRUE(onTick(first.ended));
    const int requests = script->requests;
    for (int i = 0; i < 10; ++i) {
        const Wait w = frame();
        EXPECT_FALSE(w.byCallback);
        EXPECT_TRUE(onTick(w.ended)) << "frame " << i;
        EXPECT_LE(w.ended - w.began, kPeriod) << "frame " << i; // never longer than a period
    }
    EXPECT_EQ(script->requests, requests); // the callback asked for is kept, not asked again
}

TEST_F(CompositorPacing, CallbacksComingAgainEndTheFallback) {
    frame();
    script->hide();
    for (int i = 0; i < 5; ++i) frame();
    script->show();
    const Clock::time_point shown = script->now;
    const Wait back = frame(nanoseconds(0));
    EXPECT_TRUE(back.byCallback);
    EXPECT_EQ(back.ended, shown + script->latency); // before the next tick
    EXPECT_FALSE(onTick(back.ended));
    // Paced by callbacks again: even slower ones than the virtual refresh,
    // from the callback asked for after this one on.
    script->latency = milliseconds(25);
    EXPECT_TRUE(frame().byCallback);
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point presented = script->now;
        const Wait w = frame();
        EXPECT_TRUE(w.byCallback) << "frame " << i;
        EXPECT_EQ(w.ended, presented + script->latency) << "frame " << i;
    }
}

// A callback that comes during a wait on the virtual refresh ends it before
// its tick; a wait that follows with no frame in between is on the virtual
// refresh again, and does not take the tick the last one was woken from:
// two waits never end in one refresh period.
TEST_F(CompositorPacing, AWaitWokenBeforeItsTickLeavesThatTickBehind) {
    frame();
    script->hide();
    for (int i = 0; i < 3; ++i) frame();
    script->latency = milliseconds(3);
    script->show();
    const Wait woken = waitOnce();
    ASSERT_TRUE(woken.byCallback);
    ASSERT_FALSE(onTick(woken.ended));
    const Wait next = waitOnce();
    EXPECT_FALSE(next.byCallback);
    EXPECT_TRUE(onTick(next.ended));
    EXPECT_GE(next.ended - woken.ended, kPeriod);
    EXPECT_LT(next.ended - woken.ended, 2 * kPeriod);
}

TEST_F(CompositorPacing, WithNoWindowToAskTheVirtualRefreshPaces) {
    script->windowOnScreen = false;
    for (int i = 0; i < 5; ++i) {
        const Wait w = frame();
        EXPECT_FALSE(w.byCallback);
        EXPECT_TRUE(onTick(w.ended));
    }
    EXPECT_EQ(script->requests, 0);
    EXPECT_EQ(refresh.waitsEndedByVirtualRefresh(), 5);
}

TEST_F(CompositorPacing, WaitsWithoutAFrameInBetweenStayOnTheVirtualRefresh) {
    // A loop asking for exclusive mode waits once per answer and shows
    // nothing: the callback for the last frame shown ends the first wait.
    frame();
    frame();
    ASSERT_TRUE(waitOnce().byCallback);
    const int requests = script->requests;
    for (int i = 0; i < 3; ++i) {
        const Wait w = waitOnce();
        EXPECT_FALSE(w.byCallback);
        EXPECT_TRUE(onTick(w.ended));
        EXPECT_GT(w.ended, w.began);
    }
    EXPECT_EQ(script->requests, requests);
}

} // namespace
} // namespace ripple::qt
