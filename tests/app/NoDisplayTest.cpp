// The program started where no display can be opened, as from a text console
// or a remote shell: one line on stderr naming what was looked at, status 1,
// instead of Qt's abort and its advice to reinstall.

#include "ProgramEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <sys/wait.h>

namespace ripple {
namespace {

struct NoDisplayCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::string expectedLine;
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, SaysSoInOneLineAndExitsWithStatusOne) {
    // None of what the machine running the tests has, or the harness sets;
    // the Wayland client finds no compositor's socket and has nothing to say.
    QTemporaryDir runtimeDir;
    ASSERT_TRUE(runtimeDir.isValid());
    test::EnvironmentChanges environment = test::programEnvironment(runtimeDir);
    for (const auto& [name, value] : GetParam().environment) environment[name] = value;

    test::ChildProcess program(test::programRun(environment), test::Reading::OutputAndError);
    const int status = program.wait();

    ASSERT_TRUE(WIFEXITED(status)) << "the program crashed: " << program.error();
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(program.error(), GetParam().expectedLine + '\n');
    EXPECT_EQ(program.output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplayTest,
    ::testing::Values(
        NoDisplayCase{"NothingNamed", {}, "ripple: no display could be opened (DISPLAY unset, WAYLAND_DISPLAY unset)"},
        // A display name no X server on the machine answers to.
        NoDisplayCase{"XServerAbsent",
                      {{"DISPLAY", ":4917"}},
                      "ripple: no display could be opened (DISPLAY=\":4917\", WAYLAND_DISPLAY unset)"},
        NoDisplayCase{"CompositorAbsent",
                      {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "ripple-absent"}},
                      "ripple: no display could be opened (QT_QPA_PLATFORM=\"wayland\", DISPLAY unset, "
                      "WAYLAND_DISPLAY=\"ripple-absent\")"},
        NoDisplayCase{"WaylandSessionWithoutCompositor",
                      {{"XDG_SESSION_TYPE", "wayland"}},
                      "ripple: no display could be opened (DISPLAY unset, WAYLAND_DISPLAY unset)"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace ripple
