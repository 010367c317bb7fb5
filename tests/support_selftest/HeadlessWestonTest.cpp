// The weston the Wayland hosts' tests start where no layer shell is
// offered: it answers its clients, and nothing of it outlives the object.

#include "tests/support/HeadlessWeston.h"
#include "tests/support/ProcessGroup.h"

#include <gtest/gtest.h>

namespace ripple::test {
namespace {

TEST(HeadlessWeston, AnswersItsClients) {
    HeadlessWeston weston;
    ASSERT_EQ(weston.failure(), "");
    const Finished info = weston.session().run({"weston-info"});
    EXPECT_EQ(info.status, 0) << info.error;
    EXPECT_NE(info.output.find("'wl_compositor'"), std::string::npos) << info.output;
    EXPECT_EQ(info.output.find("zwlr_layer_shell_v1"), std::string::npos) << "weston offers a layer shell";
}

TEST(HeadlessWeston, LeavesNoProcessBehind) {
    pid_t group = 0;
    {
        HeadlessWeston weston;
        ASSERT_EQ(weston.failure(), "");
        group = weston.session().processGroup();
        EXPECT_GE(processesInGroup(group), 1);
    }
    EXPECT_EQ(processesInGroup(group), 0);
}

} // namespace
} // namespace ripple::test
