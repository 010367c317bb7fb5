// A running xscreensaver is told the user is active while the screen is kept
// awake: at once, then at every tick of the timer, never after the release.
// Against the real daemon (package xscreensaver) on an Xvfb of the test's
// own; the daemon launches nothing as root, so it runs as nobody when the
// test runs as root, with a home and a runtime folder of its own and no
// session bus. Its verbose log says each time it heard DEACTIVATE.

#include "platform/qt/display/keepawake/XScreenSaverActivity.h"
#include "platform/qt/display/keepawake/XScreenSaverDaemon.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/UnprivilegedUser.h"
#include "tests/support/VirtualXServer.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace ripple::qt::test {
namespace {

// A guard against a daemon that never answers, not a pace.
constexpr auto kGuard = std::chrono::minutes(1);

// The timer, fired by hand.
class ManualTimer final : public PeriodicTimer {
public:
    void start(std::chrono::milliseconds every, std::function<void()> tick) override {
        period = every;
        tick_ = std::move(tick);
        running = true;
    }
    void stop() override { running = false; }
    bool active() const override { return running; }
    void fire() {
        ASSERT_TRUE(running);
        tick_();
    }

    std::optional<std::chrono::milliseconds> period;
    bool running = false;

private:
    std::function<void()> tick_;
};

// The daemon, its standard error read line by line as it comes.
class RunningDaemon {
public:
    explicit RunningDaemon(const std::string& display) {
        char pattern[] = "/tmp/ripple-xscreensaver-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) return;
        home_ = pattern;
        std::vector<std::string> args;
        if (const std::optional<ripple::test::UserIds> nobody = ripple::test::unprivilegedUser()) {
            if (::chown(home_.c_str(), nobody->uid, nobody->gid) != 0) return;
            args = {"setpriv", "--reuid=" + std::to_string(nobody->uid), "--regid=" + std::to_string(nobody->gid),
                    "--clear-groups", "--"};
        }
        for (const char* a : {"xscreensaver", "-no-splash", "-verbose"}) args.emplace_back(a);
        // Its companions would look for the session bus in the runtime
        // folder or at the address: neither holds one.
        std::vector<std::string> environment{"HOME=" + home_.string(), "XDG_RUNTIME_DIR=" + home_.string(),
                                             "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home_ / "no-bus").string(),
                                             "DISPLAY=" + display, "PATH=/usr/bin:/bin"};

        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
        ripple::test::ChildOptions daemon;
        daemon.arguments = args;
        daemon.environment = environment;
        daemon.output = pipeEnds[1];
        pid_ = ripple::test::startChild(daemon);
        ::close(pipeEnds[1]);
        if (pid_ <= 0) {
            ::close(pipeEnds[0]);
            return;
        }
        log_ = pipeEnds[0];
    }
    ~RunningDaemon() {
        if (pid_ > 0) {
            // Not SIGTERM: the daemon catches it and, on a loaded machine,
            // has been seen to go on running after it.
            ::kill(pid_, SIGKILL);
            ripple::test::waitForChild(pid_);
        }
        if (log_ >= 0) ::close(log_);
        std::error_code error;
        if (!home_.empty()) std::filesystem::remove_all(home_, error);
    }
    RunningDaemon(const RunningDaemon&) = delete;
    RunningDaemon& operator=(const RunningDaemon&) = delete;

    bool started() const { return log_ >= 0; }
    const std::string& log() const { return text_; }

    // From now on, counting and looking for lines sees only what the
    // daemon says after this.
    void markListening() { listeningFrom_ = text_.size(); }
    std::string_view sinceListening() const { return std::string_view(text_).substr(listeningFrom_); }

    // The lines containing what, since the mark.
    std::size_t linesWith(std::string_view what) const {
        const std::string_view text = sinceListening();
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // Reads until that holds `count` lines containing `what`; false when
    // the daemon's output ends or `within` runs out first.
    bool waitFor(std::string_view what, std::size_t count, std::chrono::milliseconds within = kGuard) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (linesWith(what) < count) {
            if (!readSome(deadline)) return false;
        }
        return true;
    }
    // Waits until ready() holds, asking again whenever an event comes on
    // the connection (the events themselves are dropped), and reading the
    // log meanwhile, so that the daemon never waits on a full pipe.
    bool waitUntil(const std::function<bool()>& ready, xcb_connection_t* events) {
        const auto deadline = std::chrono::steady_clock::now() + kGuard;
        while (true) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(events)) std::free(event);
            if (ready()) return true;
            // An event that came in with ready()'s replies already waits in
            // the connection's queue, not on its socket.
            if (xcb_generic_event_t* event = xcb_poll_for_queued_event(events)) {
                std::free(event);
                continue;
            }
            if (xcb_connection_has_error(events) != 0) return false;
            if (!readSome(deadline, xcb_get_file_descriptor(events))) return false;
        }
    }

private:
    // Waits for the log or for `also` to have something: reads what the log
    // has; false when the log has ended or the deadline has passed.
    bool readSome(std::chrono::steady_clock::time_point deadline, int also = -1) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready[2] = {{log_, POLLIN, 0}, {also, POLLIN, 0}};
        if (::poll(ready, also >= 0 ? 2 : 1, static_cast<int>(left.count())) <= 0) return false;
        if (ready[0].revents == 0) return true;
        char buffer[4096];
        const ssize_t got = ::read(log_, buffer, sizeof buffer);
        if (got <= 0) return false;
        text_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    std::filesystem::path home_;
    pid_t pid_ = -1;
    int log_ = -1;
    std::string text_;
    std::size_t listeningFrom_ = 0;
};

constexpr const char* kHeard = "ClientMessage DEACTIVATE:";

class XScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << "Xvfb did not start (package xvfb)";
        connection = xcb_connect(server.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        daemon = std::make_unique<XScreenSaverDaemon>(connection, root);
    }
    void TearDown() override {
        daemon.reset();
        if (connection != nullptr) xcb_disconnect(connection);
    }

    // Starts the real daemon and waits until it can be told anything.
    std::unique_ptr<RunningDaemon> startTheDaemon() {
        // The daemon marks the display with its window among the root's
        // children and its status on the root: a client watching the root
        // hears of both. (Not its log: its companions write into the same
        // pipe, and a line of theirs may land inside one of its own.)
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        auto running = std::make_unique<RunningDaemon>(server.display());
        EXPECT_TRUE(running->started()) << "xscreensaver did not start (package xscreensaver)";
        if (!running->started()) return nullptr;
        const bool marked = running->waitUntil([this] { return daemon->runs() && daemon->window() != 0; }, connection);
        EXPECT_TRUE(marked) << "the daemon never marked the display: " << running->log();
        if (!marked) return nullptr;
        // Marking the display comes before the daemon listens to its window,
        // and a message sent too early is lost without a word: it is told
        // the user is active until it says it heard, and the tests count
        // what it hears from there. A try waits far longer than the daemon
        // takes to answer one that reached it.
        bool heard = false;
        for (int attempt = 0; attempt < 12 && !heard; ++attempt) {
            daemon->deactivate();
            heard = running->waitFor(kHeard, 1, std::chrono::seconds(5));
        }
        EXPECT_TRUE(heard) << "the daemon never heard it was told: " << running->log();
        if (!heard) return nullptr;
        running->markListening();
        return running;
    }

    ripple::test::VirtualXServer server;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::unique_ptr<XScreenSaverDaemon> daemon;
};

TEST_F(XScreenSaverTest, WithNoDaemonNothingIsSent) {
    EXPECT_FALSE(daemon->runs());
    EXPECT_EQ(daemon->window(), 0u);
    EXPECT_FALSE(daemon->deactivate());
    ManualTimer* timer = nullptr;
    auto owned = std::make_unique<ManualTimer>();
    timer = owned.get();
    int told = 0;
    XScreenSaverActivity activity([&] { told += daemon->deactivate() ? 1 : 0; }, std::move(owned));
    activity.hold();
    timer->fire();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(xcb_connection_has_error(connection), 0);
}

TEST_F(XScreenSaverTest, TheDaemonHearsTheUserIsActiveAtOnceAndAtEveryTickUntilReleased) {
    const std::unique_ptr<RunningDaemon> running = startTheDaemon();
    ASSERT_NE(running, nullptr);

    auto owned = std::make_unique<ManualTimer>();
    ManualTimer& timer = *owned;
    int sent = 0;
    XScreenSaverActivity activity([&] { sent += daemon->deactivate() ? 1 : 0; }, std::move(owned));

    activity.hold();
    activity.hold(); // held already: nothing more
    EXPECT_EQ(sent, 1);
    ASSERT_TRUE(running->waitFor(kHeard, 1)) << running->log();
    EXPECT_EQ(timer.period, XScreenSaverActivity::kPeriod);
    EXPECT_EQ(XScreenSaverActivity::kPeriod, std::chrono::seconds(30));

    timer.fire();
    timer.fire();
    ASSERT_TRUE(running->waitFor(kHeard, 3)) << running->log();
    // Heard while not blanked: the idle countdown starts again.
    EXPECT_NE(running->sinceListening().find("resetting activity time"), std::string_view::npos) << running->log();

    activity.release();
    EXPECT_FALSE(timer.active());
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(running->log().find("unrecognized"), std::string::npos) << running->log();
    EXPECT_EQ(xcb_connection_has_error(connection), 0);
}

TEST_F(XScreenSaverTest, ADaemonThatHasEndedIsNotToldAndNoErrorReachesTheConnection) {
    // The root's children coming and going reach the test as events.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_window_t window = 0;
    {
        const std::unique_ptr<RunningDaemon> running = startTheDaemon();
        ASSERT_NE(running, nullptr);
        window = daemon->window();
        EXPECT_TRUE(daemon->deactivate());
        ASSERT_TRUE(running->waitFor(kHeard, 1)) << running->log();
    } // the daemon is ended here

    // Until its window is destroyed; an X error would come among the events.
    bool destroyed = false;
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (!destroyed && std::chrono::steady_clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_wait_for_event(connection);
        ASSERT_NE(event, nullptr);
        EXPECT_NE(event->response_type, 0) << "an X error reached the connection";
        destroyed = (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
                    reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == window;
        std::free(event);
    }
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(daemon->window(), 0u);
    EXPECT_FALSE(daemon->deactivate());
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); // a round trip
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        EXPECT_NE(event->response_type, 0) << "an X error reached the connection";
        std::free(event);
    }
    EXPECT_EQ(xcb_connection_has_error(connection), 0);
}

} // namespace
} // namespace ripple::qt::test
