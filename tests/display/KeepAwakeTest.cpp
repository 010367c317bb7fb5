// Keeping the screen awake: the display holds it from the start of a session
// while its window is active and lets go on every way out; the desktop's
// screen saver service is asked on D-Bus (here a bus and a service of the
// test's own), and where it is missing the X screen saver is reset instead.

#include "DisplayTestSupport.h"

#include "platform/qt/display/keepawake/DesktopKeepAwake.h"
#include "platform/qt/display/keepawake/ScreenSaverInhibit.h"
#include "platform/qt/display/keepawake/ScreenSaverReset.h"
#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ripple::qt::test {
namespace {

void send(QWidget& w, QEvent::Type type) {
    QEvent e(type);
    QCoreApplication::sendEvent(&w, &e);
}

class KeepingAwake : public DisplayTest {};

TEST_F(KeepingAwake, HeldFromTheStartOfASessionWhileItsWindowIsActive) {
    EXPECT_FALSE(keepAwake->held);
    dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    EXPECT_TRUE(keepAwake->held);
    dd->SetDisplayMode(640, 480, 8, 0, 0);
    window->show();
    makeChain();
    send(*window, QEvent::WindowDeactivate); // switched away from
    EXPECT_FALSE(keepAwake->held);
    send(*window, QEvent::WindowActivate);
    EXPECT_TRUE(keepAwake->held);
    EXPECT_EQ(keepAwake->holds, 2);
}

enum class WayOut {
    // A click, Escape and a failure of the session all end it so.
    TheDesktopModeRestored,
    TheNormalLevel,
    // The end of the program, also when a failure leaves a handler.
    TheDesktopRestored,
    TheDisplayObjectReleased,
    TheWindowDestroyed,
};

class WaysOut : public DisplayTest, public ::testing::WithParamInterface<WayOut> {
protected:
    void take(WayOut way) {
        switch (way) {
        case WayOut::TheDesktopModeRestored: dd->RestoreDisplayMode(); break;
        case WayOut::TheNormalLevel: dd->SetCooperativeLevel(handle, DDSCL_NORMAL); break;
        case WayOut::TheDesktopRestored: display->restoreDesktop(); break;
        case WayOut::TheDisplayObjectReleased:
            primary.reset();
            back.reset();
            dd.reset();
            break;
        case WayOut::TheWindowDestroyed: window.reset(); break;
        }
    }
};

TEST_P(WaysOut, LetTheScreenSleepAgain) {
    takeScreen();
    makeChain();
    ASSERT_TRUE(keepAwake->held);
    take(GetParam());
    EXPECT_FALSE(keepAwake->held);
}

std::string nameOf(const ::testing::TestParamInfo<WayOut>& way) {
    constexpr const char* names[] = {"TheDesktopModeRestored", "TheNormalLevel", "TheDesktopRestored",
                                     "TheDisplayObjectReleased", "TheWindowDestroyed"};
    return names[static_cast<int>(way.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryOne, WaysOut,
                         ::testing::Values(WayOut::TheDesktopModeRestored, WayOut::TheNormalLevel,
                                           WayOut::TheDesktopRestored, WayOut::TheDisplayObjectReleased,
                                           WayOut::TheWindowDestroyed),
                         nameOf);

TEST(DesktopKeepAwake, HeadlessThereIsNoScreenToKeepAwake) {
    // So no test ever asks the desktop it runs on.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_EQ(DesktopKeepAwake::forThisDesktop(), nullptr);
}

TEST(ScreenSaverReset, ResetsAtOnceThenEveryFewSecondsUntilReleased) {
    int resets = 0;
    ScreenSaverReset reset([&resets] { ++resets; });
    EXPECT_FALSE(reset.resetting());
    reset.hold();
    reset.hold();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(reset.resetting());
    EXPECT_GE(ScreenSaverReset::kPeriod, std::chrono::seconds(1)); // never per frame
    EXPECT_LE(ScreenSaverReset::kPeriod, std::chrono::seconds(4)); // under a 5-second timeout
    reset.release();
    EXPECT_FALSE(reset.resetting());
}

// The screen saver service of a desktop, as the test's own: it hands out
// cookies from 41 on and notes every call.
class FakeScreenSaver final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::vector<std::string> calls;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls.push_back("Inhibit");
        named = !application.isEmpty() && !reason.isEmpty();
        return next++;
    }
    void UnInhibit(uint cookie) { calls.push_back("UnInhibit " + std::to_string(cookie)); }

public:
    bool named = false;
    uint next = 41;
};

// A session bus of the test's own, with nothing on it but what the test puts
// there; skipped without dbus-daemon.
class ScreenSaverService : public ::testing::Test {
protected:
    void SetUp() override {
        const QString daemonProgram = QStandardPaths::findExecutable("dbus-daemon");
        if (daemonProgram.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(socketFolder.isValid() && config.open());
        // Its socket in a folder of the test's: a daemon that is killed
        // leaves it behind, and the folder goes with the test.
        config.write(R"(<busconfig>
  <type>session</type>
  <listen>unix:dir=)" +
                     socketFolder.path().toUtf8() + R"(</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>)");
        config.close();
        ripple::test::ChildOptions options;
        options.arguments = {daemonProgram.toStdString(), "--nofork", "--print-address",
                             "--config-file=" + config.fileName().toStdString()};
        daemon = std::make_unique<ripple::test::ChildProcess>(options, ripple::test::Reading::OutputAndError);
        ASSERT_TRUE(daemon->waitForOutput("\n")) << "dbus-daemon did not start: " << daemon->error();
        const std::string& said = daemon->output();
        const QString address = QString::fromStdString(said.substr(0, said.find('\n'))).trimmed();
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "keep-awake-client"));
        service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "keep-awake-service"));
        ASSERT_TRUE(client->isConnected() && service->isConnected());
    }
    void TearDown() override {
        keepAwake.reset();
        client.reset();
        service.reset();
        QDBusConnection::disconnectFromBus("keep-awake-client");
        QDBusConnection::disconnectFromBus("keep-awake-service");
        daemon.reset();
    }

    void offerTheService() {
        ASSERT_TRUE(
            service->registerObject("/org/freedesktop/ScreenSaver", &screenSaver, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service->registerService("org.freedesktop.ScreenSaver"));
    }
    // The desktop's keeping awake on this bus, with a fallback and a way
    // alongside that the test watches.
    void makeKeepAwake() {
        auto record = std::make_unique<KeepAwakeRecord>();
        fallback = record.get();
        auto besides = std::make_unique<KeepAwakeRecord>();
        alongside = besides.get();
        keepAwake = std::make_unique<DesktopKeepAwake>(*client, std::move(record), std::move(besides));
    }

    // Runs the event loop until done holds. The bus answers through events;
    // the timer only wakes the loop, so that a test that would never be done
    // fails instead of hanging.
    static bool runUntil(const std::function<bool()>& done) {
        QTimer wake;
        wake.start(50);
        const QDeadlineTimer guard(30000);
        while (!done()) {
            if (guard.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    bool called(const std::string& call) const {
        return std::find(screenSaver.calls.begin(), screenSaver.calls.end(), call) != screenSaver.calls.end();
    }

    QTemporaryDir socketFolder;
    QTemporaryFile config;
    std::unique_ptr<ripple::test::ChildProcess> daemon;
    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<QDBusConnection> service;
    FakeScreenSaver screenSaver;
    std::unique_ptr<DesktopKeepAwake> keepAwake;
    KeepAwakeRecord* fallback = nullptr;
    KeepAwakeRecord* alongside = nullptr;
};

TEST_F(ScreenSaverService, IsAskedToInhibitAndGetsItsCookieBackOnRelease) {
    offerTheService();
    int refusals = 0;
    ScreenSaverInhibit inhibit(*client, [&refusals] { ++refusals; });
    for (const std::string cookie : {"41", "42"}) { // one request per session
        inhibit.hold();
        inhibit.hold();
        ASSERT_TRUE(runUntil([&] { return inhibit.granted(); }));
        inhibit.release();
        EXPECT_FALSE(inhibit.granted());
        ASSERT_TRUE(runUntil([&] { return called("UnInhibit " + cookie); }));
    }
    EXPECT_EQ(screenSaver.calls, (std::vector<std::string>{"Inhibit", "UnInhibit 41", "Inhibit", "UnInhibit 42"}));
    EXPECT_TRUE(screenSaver.named) << "the program and its reason are named";
    EXPECT_EQ(refusals, 0);
}

TEST_F(ScreenSaverService, ReleasedBeforeTheAnswerTheRequestIsTakenBackWhenItComes) {
    offerTheService();
    ScreenSaverInhibit inhibit(*client, {});
    inhibit.hold();
    inhibit.release();
    ASSERT_TRUE(runUntil([&] { return called("UnInhibit 41"); }));
    EXPECT_EQ(screenSaver.calls, (std::vector<std::string>{"Inhibit", "UnInhibit 41"}));
    EXPECT_FALSE(inhibit.granted());
}

TEST_F(ScreenSaverService, ThatIsMissingRefusesOncePerHold) {
    int refusals = 0;
    ScreenSaverInhibit inhibit(*client, [&refusals] { ++refusals; });
    inhibit.hold();
    inhibit.hold();
    ASSERT_TRUE(runUntil([&] { return refusals > 0; }));
    EXPECT_EQ(refusals, 1);
    EXPECT_FALSE(inhibit.granted());
}

TEST_F(ScreenSaverService, ThatAnswersLeavesTheXScreenSaverAlone) {
    offerTheService();
    makeKeepAwake();
    keepAwake->hold();
    keepAwake->release();
    // Taken back only once answered.
    ASSERT_TRUE(runUntil([&] { return called("UnInhibit 41"); }));
    EXPECT_EQ(fallback->holds, 0);
}

TEST_F(ScreenSaverService, MissingTheFallbackKeepsTheScreenAwakeUntilReleased) {
    makeKeepAwake();
    keepAwake->hold();
    ASSERT_TRUE(runUntil([&] { return fallback->held; }));
    keepAwake->release();
    EXPECT_FALSE(fallback->held);
}

TEST_F(ScreenSaverService, TheWayAlongsideHoldsWhateverTheServiceSays) {
    // Granted, and missing: held from the hold to the release either way.
    for (const bool offered : {true, false}) {
        screenSaver.calls.clear();
        if (offered) offerTheService();
        makeKeepAwake();
        keepAwake->hold();
        EXPECT_TRUE(alongside->held);
        ASSERT_TRUE(runUntil([&] { return called("Inhibit") == offered && fallback->held != offered; }));
        EXPECT_TRUE(alongside->held);
        keepAwake->release();
        EXPECT_FALSE(alongside->held);
        EXPECT_EQ(alongside->holds, 1);
        if (offered) {
            ASSERT_TRUE(runUntil([&] { return called("UnInhibit 41"); }));
            service->unregisterService("org.freedesktop.ScreenSaver");
            service->unregisterObject("/org/freedesktop/ScreenSaver");
        }
    }
}

TEST(ScreenSaverServiceWithoutABus, TheFallbackHoldsAtOnce) {
    const QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/ripple-bus", "no-bus");
    ASSERT_FALSE(none.isConnected());
    auto record = std::make_unique<KeepAwakeRecord>();
    KeepAwakeRecord& fallback = *record;
    DesktopKeepAwake keepAwake(none, std::move(record));
    keepAwake.hold();
    EXPECT_TRUE(fallback.held);
    keepAwake.release();
    EXPECT_FALSE(fallback.held);
    QDBusConnection::disconnectFromBus("no-bus");
}

} // namespace
} // namespace ripple::qt::test

#include "KeepAwakeTest.moc"
