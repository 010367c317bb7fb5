#include "platform/qt/display/pacing/VirtualRefresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <limits>

namespace ripple::qt {
namespace {

using std::chrono::milliseconds;

TEST(VirtualRefresh, WaitsForTheFirstTickAfterNowAndNeverOneAlreadyWaitedFor) {
    const milliseconds period(16);
    EXPECT_EQ(nextRefreshTick(milliseconds(0), period, 0), 1);
    EXPECT_EQ(nextRefreshTick(milliseconds(15), period, 0), 1);
    EXPECT_EQ(nextRefreshTick(milliseconds(16), period, 1), 2); // just after tick 1
    EXPECT_EQ(nextRefreshTick(milliseconds(50), period, 1), 4); // late: ticks 2 and 3 were missed
    EXPECT_EQ(nextRefreshTick(milliseconds(10), period, 3), 4); // woken before tick 3 would count again
}

// Flips paced as the virtual refresh paces them, on a clock the test moves:
// each wait sleeps until the tick it is given, or not at all when that has
// come already.
class TickedFlips {
public:
    using Clock = RefreshTicks::Clock;
    static constexpr std::chrono::nanoseconds kPeriod{16666667};

    // A frame that takes `work`, then its flip: the tick its wait ended on.
    std::int64_t flip(std::chrono::nanoseconds work) {
        now_ += work;
        now_ = std::max(now_, ticks_.next(now_));
        EXPECT_EQ((now_ - kStart) % kPeriod, std::chrono::nanoseconds(0)) << "a wait ended between ticks";
        return (now_ - kStart) / kPeriod;
    }

private:
    static constexpr Clock::time_point kStart{std::chrono::seconds(1000)};
    RefreshTicks ticks_{kStart, kPeriod};
    Clock::time_point now_ = kStart;
};

// The frame after a flip may be ready in the very tick that flip went out
// on, even at its first instant: it waits for the next tick, so that two
// frames never go out in one refresh.
TEST(VirtualRefresh, AFrameReadyInTheTickOfTheLastFlipWaitsForTheNext) {
    using std::chrono::nanoseconds;
    struct Step {
        nanoseconds work;
        std::int64_t ticksLater; // after the last flip's
    };
    const Step steps[] = {
        {nanoseconds(0), 1},                         // at once: the wait ended exactly on its tick
        {nanoseconds(0), 1},                         //
        {milliseconds(1), 1},                        //
        {TickedFlips::kPeriod - nanoseconds(1), 1},  // the last instant of the tick
        {TickedFlips::kPeriod + milliseconds(1), 2}, // one refresh missed
        {nanoseconds(0), 1},                         //
        {TickedFlips::kPeriod * 5 / 2, 3},           // late by more than two
        {nanoseconds(0), 1},                         //
    };
    TickedFlips flips;
    std::int64_t last = flips.flip(nanoseconds(0));
    EXPECT_EQ(last, 1);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const std::int64_t tick = flips.flip(steps[i].work);
        EXPECT_EQ(tick - last, steps[i].ticksLater) << "flip " << i + 1;
        last = tick;
    }
}

TEST(VirtualRefresh, UsesTheScreensRateOrSixtyHertz) {
    EXPECT_EQ(usableRefreshRate(144.0), 144.0);
    EXPECT_EQ(usableRefreshRate(59.94), 59.94);
    EXPECT_EQ(usableRefreshRate(0.0), 60.0);
    EXPECT_EQ(usableRefreshRate(-1.0), 60.0);
    EXPECT_EQ(usableRefreshRate(std::numeric_limits<double>::quiet_NaN()), 60.0);
}

TEST(VirtualRefresh, ThePeriodFollowsTheRate) {
    EXPECT_EQ(VirtualRefresh(50.0).period(), std::chrono::milliseconds(20));
    // A rate of 0 falls back to 60, and 1e9 / 60 = 16666666.67 ns must round up; truncation would
    // give 16666666.
    EXPECT_EQ(VirtualRefresh(0.0).period(), std::chrono::nanoseconds(16666667));
}

} // namespace
} // namespace ripple::qt
