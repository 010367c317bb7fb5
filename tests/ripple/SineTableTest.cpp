/*
 * Compares the unit's sine table with expectedShift as the phase advances, jumps and wraps. The
 * fixture's start opens a session at frequency 0.3 and must come before frame, which draws once,
 * moving the phase on by one and refreshing the table.
 */
#include "RippleTestSupport.h"
#include "ripple/RippleUnit.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ripple {
namespace {

class SineTable : public testing::Test {
protected:
    // The small default size keeps the table short for tests that compare all of it many times.
    void start(std::int32_t W = 8, std::int32_t H = 6) {
        rect = RECT{0, 0, W, H};
        surface = test::surfaceShowing(test::Picture::pattern(W, H));
        float frequency = 0.3f;
        unit.InitWave(frequency, surface, rect);
    }
    void frame() { unit.ProcessMemory(surface, rect); }
    void expectWholeTableMatches() {
        for (std::int32_t k = 0; k < unit.sineTableSize(); ++k)
            ASSERT_EQ(unit.SineTable(k), test::expectedShift(k, 0.3f, unit.Phase()))
                << "k " << k << " at phase " << unit.Phase();
    }

    int ended = 0;
    RippleUnit unit{[this] { ++ended; }};
    SurfacePtr surface;
    RECT rect;
};

TEST_F(SineTable, FirstFramesOfAFreshStart) {
    start(640, 480);
    frame();
    ASSERT_EQ(unit.Phase(), 1);
    // At phase 1 entry k is 15 * sin((k - 1) * 0.3), rounded: k = 3 gives 8.47, so 8.
    const std::vector<int> first = {-4, 0, 4, 8, 12, 14, 15, 15, 13, 10, 6, 2};
    for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(unit.SineTable(static_cast<std::int32_t>(k)), first[k]);
    frame();
    EXPECT_EQ(unit.SineTable(0), -8);
    // One frame moves the wave one entry outwards, so entry k + 1 now holds what k held. Entry 0
    // is new: 15 * sin(-0.6) = -8.47, so -8.
    for (std::size_t k = 0; k < first.size(); ++k)
        EXPECT_EQ(unit.SineTable(static_cast<std::int32_t>(k + 1)), first[k]);
    // MaxDist is the last valid index, and reading past it throws.
    EXPECT_THROW(unit.SineTable(unit.MaxDist() + 1), Failure);
}

TEST_F(SineTable, StaysInRangeAndIsZeroAtThePhase) {
    start(64, 48);
    // Goes 40 frames beyond MaxDist, so the range is also checked once the phase has left the
    // table.
    for (int n = 0; n < unit.MaxDist() + 40; ++n) {
        frame();
        for (std::int32_t k = 0; k < unit.sineTableSize(); ++k) {
            ASSERT_GE(unit.SineTable(k), -15);
            ASSERT_LE(unit.SineTable(k), 15);
        }
        // A larger phase has no entry of its own, and the lookup would throw.
        if (unit.Phase() <= unit.MaxDist()) {
            ASSERT_EQ(unit.SineTable(static_cast<std::int32_t>(unit.Phase())), 0);
        }
    }
}

// The table is refreshed one entry per frame; over thousands of frames and
// after a jump of the phase it must still equal the full formula.
TEST_F(SineTable, MatchesTheFormulaOverLongRunsAndAfterPhaseJumps) {
    start();
    for (int n = 1; n <= 9000; ++n) {
        frame();
        if (n % 250 == 0 || (n >= 4094 && n <= 4100)) {
            expectWholeTableMatches();
        }
    }
    // Five frames follow each jump, enough to cross a boundary: from -3 the phase passes 0, and
    // from the maximum less 2 the third frame wraps to the minimum.
    const std::int64_t jumps[] = {32766, -3, std::numeric_limits<std::int64_t>::max() - 2,
                                  std::numeric_limits<std::int64_t>::min(), 1'000'000'000'000};
    for (const std::int64_t phase : jumps) {
        const RippleUnit::Short before = unit.SineTable(1);
        unit.setPhase(phase);
        EXPECT_EQ(unit.SineTable(1), before); // refreshed by the next frame, not by setPhase
        for (int n = 0; n < 5; ++n) {
            frame();
            expectWholeTableMatches();
        }
    }
    EXPECT_EQ(ended, 0);
}

TEST_F(SineTable, PhaseWrapsAroundInsteadOfFailing) {
    start();
    unit.setPhase(32767);
    // The phase is wider than a short, so it goes on to 32768 and does not turn negative.
    frame(); // the 32768th frame
    EXPECT_EQ(unit.Phase(), 32768);
    unit.setPhase(std::numeric_limits<std::int64_t>::max());
    frame();
    EXPECT_EQ(unit.Phase(), std::numeric_limits<std::int64_t>::min());
    expectWholeTableMatches();
    EXPECT_EQ(ended, 0);
}

} // namespace
} // namespace ripple
