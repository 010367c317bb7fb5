// The program on an X screen of 8-bit PseudoColor, where Qt can paint no
// window: one line saying why, status 1, and none of Qt's paint warnings.

#include "ProgramEnvironment.h"
#include "tests/support/VirtualXServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

namespace ripple {
namespace {

TEST(LowColourScreen, SaysSoInOneLineAndExitsWithStatusOne) {
    test::VirtualXServer server("1024x768x8");
    ASSERT_TRUE(server.running()) << "Xvfb did not start (package xvfb)";

    QTemporaryDir runtimeDir;
    ASSERT_TRUE(runtimeDir.isValid());
    test::EnvironmentChanges environment = test::programEnvironment(runtimeDir);
    environment["DISPLAY"] = server.display();

    // Refused, the program ends at once; not refused, it would wait for the
    // user for ever, until the child's guard ends it.
    test::ChildProcess program(test::programRun(environment), test::Reading::OutputAndError);
    const int status = program.wait();

    ASSERT_TRUE(WIFEXITED(status)) << "the program crashed or went on on an 8-bit screen: "
                                   << program.error().substr(0, 300);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(program.error(),
              "ripple: the screen's colour depth is too low (8 bits; the program needs at least 16 bits per pixel "
              "on the desktop)\n");
    EXPECT_EQ(program.output(), "");
}

} // namespace
} // namespace ripple
