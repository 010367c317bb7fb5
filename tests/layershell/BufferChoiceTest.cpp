/*
 * Runs chooseBuffer over lists of which buffers are busy, with a limit of three. The table expects
 * the first free buffer to be reused, a new one to be made at the next index while there are fewer
 * than three, and a wait once three are all held.
 */
#include "platform/wayland/BufferChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace ripple::wayland {
namespace {

using Kind = BufferChoice::Kind;

struct Case {
    const char* name;
    std::vector<bool> busy;
    BufferChoice expected;
};

class BufferChoiceCase : public ::testing::TestWithParam<Case> {};

TEST_P(BufferChoiceCase, NeverWritesABufferTheCompositorHolds) {
    const Case& c = GetParam();
    const BufferChoice choice = chooseBuffer(c.busy, 3);
    EXPECT_EQ(choice.kind, c.expected.kind);
    // The index is compared for Reuse alone, so the ones beside Make and Wait in the table are not
    // checked.
    if (choice.kind == Kind::Reuse) {
        EXPECT_EQ(choice.index, c.expected.index);
        // Fatal, since the next line would otherwise read past the end of busy.
        ASSERT_LT(choice.index, c.busy.size());
        EXPECT_FALSE(c.busy[choice.index]);
    }
}

INSTANTIATE_TEST_SUITE_P(BufferChoice, BufferChoiceCase,
                         ::testing::Values(Case{"NoneYet", {}, {Kind::Make, 0}},
                                           Case{"BothFree", {false, false}, {Kind::Reuse, 0}},
                                           Case{"FirstHeld", {true, false}, {Kind::Reuse, 1}},
                                           Case{"SecondHeld", {false, true}, {Kind::Reuse, 0}},
                                           Case{"BothHeldAThirdIsMade", {true, true}, {Kind::Make, 2}},
                                           Case{"AllThreeHeldTheFrameWaits", {true, true, true}, {Kind::Wait, 0}},
                                           Case{"TheReleasedOneOfThree", {true, false, true}, {Kind::Reuse, 1}}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
} // namespace ripple::wayland
