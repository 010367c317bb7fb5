#include "platform/qt/display/pacing/VirtualRefresh.h"

#include <gtest/gtest.h>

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

TEST(VirtualRefresh, UsesTheScreensRateOrSixtyHertz) {
    EXPECT_EQ(usableRefreshRate(144.0), 144.0);
    EXPECT_EQ(usableRefreshRate(59.94), 59.94);
    EXPECT_EQ(usableRefreshRate(0.0), 60.0);
    EXPECT_EQ(usableRefreshRate(-1.0), 60.0);
    EXPECT_EQ(usableRefreshRate(std::numeric_limits<double>::quiet_NaN()), 60.0);
}

TEST(VirtualRefresh, ThePeriodFollowsTheRate) {
    EXPECT_EQ(VirtualRefresh(50.0).period(), std::chrono::milliseconds(20));
    EXPECT_EQ(VirtualRefresh(0.0).period(), std::chrono::nanoseconds(16666667));
}

} // namespace
} // namespace ripple::qt
