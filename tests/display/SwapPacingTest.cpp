#include "platform/qt/display/pacing/SwapPacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ripple::qt {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;
using Verdict = SwapPacing::Verdict;

constexpr nanoseconds k60Hz(16666667);
constexpr int kSwapsToJudge = SwapPacing::kSettlingSwaps + SwapPacing::kJudgedIntervals;

// A clock that the script moves on: each swap returns a given time after the last.
class ScriptedSwaps {
public:
    explicit ScriptedSwaps(SwapPacing& pacing) : pacing_(pacing) {}
    void swaps(int count, nanoseconds apart) {
        for (int i = 0; i < count; ++i) swapAfter(apart);
    }
    // One interval after another from the list, round and round.
    void swaps(int count, const std::vector<nanoseconds>& apart) {
        for (int i = 0; i < count; ++i) swapAfter(apart[static_cast<std::size_t>(i) % apart.size()]);
    }

private:
    void swapAfter(nanoseconds apart) {
        now_ += apart;
        pacing_.swapped(now_);
    }
    SwapPacing& pacing_;
    nanoseconds now_{123456789};
};

struct SwapScript {
    const char* name;
    std::vector<nanoseconds> intervals;
    Verdict verdict;
    friend void PrintTo(const SwapScript& s, std::ostream* out) { *out << s.name; }
};

class SwapPacingVerdict : public ::testing::TestWithParam<SwapScript> {};

TEST_P(SwapPacingVerdict, IsGivenOnceTheFirstSwapsAreJudged) {
    SwapPacing pacing(k60Hz);
    ScriptedSwaps clock(pacing);
    clock.swaps(kSwapsToJudge - 1, GetParam().intervals);
    EXPECT_EQ(pacing.verdict(), Verdict::Measuring);
    EXPECT_TRUE(pacing.swapPacesFlips()); // while measuring, nothing else may wait
    clock.swaps(1, GetParam().intervals);
    EXPECT_EQ(pacing.verdict(), GetParam().verdict);
    EXPECT_EQ(pacing.swapPacesFlips(), GetParam().verdict == Verdict::SwapWaits);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SwapPacingVerdict,
    ::testing::Values(SwapScript{"Blocking", {k60Hz}, Verdict::SwapWaits},
                      // Locked to the refresh with the return a little late now and then,
                      // and a frame that missed one refresh.
                      SwapScript{"BlockingWithJitterAndAMissedRefresh",
                                 {k60Hz + microseconds(300), k60Hz - microseconds(300), k60Hz, 2 * k60Hz, k60Hz},
                                 Verdict::SwapWaits},
                      // Locked to the refresh, each return late or early by up to a
                      // tenth of a period less a little.
                      SwapScript{"BlockingWithHeavyJitter",
                                 {k60Hz + microseconds(1500), k60Hz - microseconds(1500), k60Hz + microseconds(700),
                                  k60Hz - microseconds(700), k60Hz - microseconds(1600)},
                                 Verdict::SwapWaits},
                      SwapScript{"NonBlocking", {microseconds(3000)}, Verdict::SwapRunsFree},
                      // A driver that shows every second refresh: the swap waits, but for
                      // a multiple of the period, and would hold the session at half the
                      // screen's rate; the steady refresh at the screen's rate paces it.
                      SwapScript{"EverySecondRefresh", {2 * k60Hz}, Verdict::SwapRunsFree},
                      SwapScript{"EverySecondRefreshWithJitterAndAMissedOne",
                                 {2 * k60Hz + microseconds(400), 2 * k60Hz - microseconds(400), 2 * k60Hz, 3 * k60Hz},
                                 Verdict::SwapRunsFree},
                      SwapScript{"EveryThirdRefresh", {3 * k60Hz}, Verdict::SwapRunsFree},
                      // A renderer that takes about a period to draw: near the period on
                      // average, but not locked to it.
                      SwapScript{"SlowRendererNearThePeriod",
                                 {microseconds(12000), microseconds(21000), microseconds(14000), microseconds(18000)},
                                 Verdict::SwapRunsFree},
                      // A driver that drops the interval and shows at twice the rate.
                      SwapScript{"TwiceTheRate", {k60Hz / 2}, Verdict::SwapRunsFree}),
    [](const ::testing::TestParamInfo<SwapScript>& script) { return std::string(script.param.name); });

TEST(SwapPacing, TheFirstSwapsFillingTheDriversQueueAreNotJudged) {
    SwapPacing pacing(k60Hz);
    ScriptedSwaps clock(pacing);
    clock.swaps(SwapPacing::kSettlingSwaps, microseconds(500));
    clock.swaps(SwapPacing::kJudgedIntervals, k60Hz);
    EXPECT_EQ(pacing.verdict(), Verdict::SwapWaits);
}

TEST(SwapPacing, AVerdictStandsUntilARestartAfterWhichASwapThatStartsBlockingIsFound) {
    SwapPacing pacing(k60Hz);
    ScriptedSwaps clock(pacing);
    clock.swaps(kSwapsToJudge, microseconds(2000));
    ASSERT_EQ(pacing.verdict(), Verdict::SwapRunsFree);
    clock.swaps(kSwapsToJudge * 3, k60Hz); // blocking now, but not judged again yet
    EXPECT_EQ(pacing.verdict(), Verdict::SwapRunsFree);
    pacing.restart(k60Hz); // exclusive mode regained
    EXPECT_EQ(pacing.verdict(), Verdict::Measuring);
    EXPECT_TRUE(pacing.swapPacesFlips());
    clock.swaps(kSwapsToJudge, k60Hz);
    EXPECT_EQ(pacing.verdict(), Verdict::SwapWaits);
    pacing.restart(k60Hz); // and lost again, to a driver that stops waiting
    clock.swaps(kSwapsToJudge, microseconds(2000));
    EXPECT_EQ(pacing.verdict(), Verdict::SwapRunsFree);
}

TEST(SwapPacing, AnotherScreenIsJudgedByItsOwnRefreshPeriod) {
    SwapPacing pacing(k60Hz);
    ScriptedSwaps clock(pacing);
    const nanoseconds k144Hz(6944444);
    clock.swaps(kSwapsToJudge, k144Hz);
    ASSERT_EQ(pacing.verdict(), Verdict::SwapRunsFree); // too fast for 60 Hz
    pacing.restart(k144Hz);
    clock.swaps(kSwapsToJudge, k144Hz);
    EXPECT_EQ(pacing.verdict(), Verdict::SwapWaits);
    EXPECT_EQ(pacing.refreshPeriod(), k144Hz);
}

} // namespace
} // namespace ripple::qt
