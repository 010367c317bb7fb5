// The program on an X display with no session bus running: neither its own
// keep-awake code nor Qt (whose accessibility bridge looks for the bus as the
// first list box is made) may autolaunch a bus daemon, which would outlive
// the program. An autolaunched daemon leaves its address in
// ~/.dbus/session-bus/, here in a home of the test's own.

#include "ProgramEnvironment.h"
#include "tests/support/MappedWindowWatch.h"
#include "tests/support/VirtualXServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

namespace ripple {
namespace {

// Ends whatever daemon was autolaunched all the same, so that a failing run
// leaves nothing behind; gives the names of the address files found.
QStringList autolaunchedBuses(const QString& home) {
    const QDir files(home + "/.dbus/session-bus");
    const QStringList names = files.entryList(QDir::Files);
    for (const QString& name : names) {
        QFile file(files.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QRegularExpressionMatch pid =
            QRegularExpression("^DBUS_SESSION_BUS_PID=(\\d+)$", QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(file.readAll()));
        if (pid.hasMatch()) ::kill(pid.captured(1).toInt(), SIGTERM);
    }
    return names;
}

struct BusCase {
    const char* name;
    bool runtimeDirectory; // XDG_RUNTIME_DIR set, to a directory with no bus in it
};

void PrintTo(const BusCase& c, std::ostream* out) { *out << c.name; }

class NoSessionBusTest : public ::testing::TestWithParam<BusCase> {};

TEST_P(NoSessionBusTest, NoBusIsAutolaunched) {
    test::VirtualXServer server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start (package xvfb)";
    test::MappedWindowWatch windows(server.display());
    ASSERT_TRUE(windows.connected());

    QTemporaryDir home;
    QTemporaryDir runtimeDir;
    ASSERT_TRUE(home.isValid() && runtimeDir.isValid());
    test::EnvironmentChanges environment = test::programEnvironment(runtimeDir);
    if (!GetParam().runtimeDirectory) environment["XDG_RUNTIME_DIR"] = std::nullopt;
    environment["QT_QPA_PLATFORM"] = "xcb";
    environment["DISPLAY"] = server.display();
    environment["HOME"] = home.path().toStdString();

    test::ChildProcess program(test::programRun(environment), test::Reading::OutputAndError);
    // The options window is mapped after its list box is made.
    const bool shown = windows.waitFor("Ripple Options");
    program.signal(SIGTERM);
    program.wait();

    EXPECT_TRUE(shown) << "the options window did not come up: " << program.error();
    EXPECT_EQ(autolaunchedBuses(home.path()).join(", ").toStdString(), "");
    if (GetParam().runtimeDirectory) {
        EXPECT_EQ(program.error(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, NoSessionBusTest,
                         ::testing::Values(BusCase{"RuntimeDirectoryWithoutABus", true},
                                           BusCase{"NoRuntimeDirectory", false}),
                         [](const ::testing::TestParamInfo<BusCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace ripple
