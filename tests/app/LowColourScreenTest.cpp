// The program on an X screen of 8-bit PseudoColor, where Qt can paint no
// window: one line saying why, status 1, and none of Qt's paint warnings.

#include "ProgramEnvironment.h"
#include "tests/support/VirtualXServer.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace ripple {
namespace {

TEST(LowColourScreen, SaysSoInOneLineAndExitsWithStatusOne) {
    test::VirtualXServer server("1024x768x8");
    ASSERT_TRUE(server.running()) << "Xvfb did not start (package xvfb)";

    QTemporaryDir runtimeDir;
    ASSERT_TRUE(runtimeDir.isValid());
    QProcessEnvironment environment = test::programEnvironment(runtimeDir);
    environment.insert("DISPLAY", QString::fromStdString(server.display()));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(RIPPLE_PROGRAM_PATH, {});
    // A guard, not a pace: refused, the program ends at once; not refused, it
    // would wait for the user for ever.
    if (!program.waitForFinished(60'000)) {
        program.kill();
        program.waitForFinished(-1);
        FAIL() << "the program went on on an 8-bit screen: " << program.readAllStandardError().left(300).toStdString();
    }

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed";
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(program.readAllStandardError().toStdString(),
              "ripple: the screen's colour depth is too low (8 bits; the program needs at least 16 bits per pixel "
              "on the desktop)\n");
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

} // namespace
} // namespace ripple
