#include "platform/qt/layershell/FrameTurns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ripple::qt {
namespace {

// The session's rule, played over outputs whose callbacks come in a given
// order: each output remembers the frame it shows.
struct Outputs {
    std::vector<std::uint64_t> shown;
    std::uint64_t newest = 0;
    int steps = 0;

    explicit Outputs(std::size_t count) : shown(count, 0) {}
    void callback(std::size_t output) {
        if (turnFor(shown[output], newest) == OutputTurn::StepRipple) {
            ++newest;
            ++steps;
        }
        shown[output] = newest;
    }
};

TEST(FrameTurns, OneOutputStepsAtEveryCallback) {
    Outputs outputs(1);
    for (int i = 0; i < 5; ++i) outputs.callback(0);
    EXPECT_EQ(outputs.steps, 5);
}

TEST(FrameTurns, TheRippleGoesAtTheFastestOutputsPace) {
    // A at twice B's rate: A, B, A, A, B, A, ... The slow one never steps
    // the ripple a second time in between, nor holds it back.
    Outputs outputs(2);
    int fastCallbacks = 0;
    for (int round = 0; round < 10; ++round) {
        outputs.callback(0);
        ++fastCallbacks;
        if (round % 2 == 0) outputs.callback(1);
    }
    EXPECT_EQ(outputs.steps, fastCallbacks);
    EXPECT_EQ(outputs.shown[1], outputs.newest - 1); // B got the newest of its turn, not one of its own
}

TEST(FrameTurns, OutputsInStepShareEveryFrame) {
    // Two outputs of one refresh: each frame is made once and shown on both.
    Outputs outputs(2);
    for (int round = 0; round < 6; ++round) {
        outputs.callback(0);
        outputs.callback(1);
    }
    EXPECT_EQ(outputs.steps, 6);
    EXPECT_EQ(outputs.shown[0], outputs.shown[1]);
}

TEST(FrameTurns, AnOutputThatComesLaterShowsTheNewestFrameFirst) {
    Outputs outputs(2);
    for (int i = 0; i < 3; ++i) outputs.callback(0);
    outputs.callback(1);
    EXPECT_EQ(outputs.steps, 3);
    EXPECT_EQ(outputs.shown[1], 3u);
    // Then it shows the newest, and its next turn steps.
    outputs.callback(1);
    EXPECT_EQ(outputs.steps, 4);
}

TEST(FrameTurns, TheFirstFrameIsMadeBeforeAnythingIsShown) { EXPECT_EQ(turnFor(0, 0), OutputTurn::StepRipple); }

} // namespace
} // namespace ripple::qt
