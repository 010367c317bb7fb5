// `ripple --wallpaper` on X11, on a virtual X server of the test's own whose
// screen is 2:1, wider than the picture's 4:3: a desktop window over the
// whole root, kept below every other window with no window manager and
// under a real one, the ripple drawn in it with black bars beside the
// picture, following the root's size, ended by SIGTERM or SIGINT with
// status 0 and its window gone.

#include "platform/qt/xcb/XcbReply.h"
#include "tests/saver/SaverTestPictures.h"
#include "tests/saver/XTestSupport.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/wait.h>

namespace ripple::test {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::IsSupersetOf;

std::uint32_t atom(xcb_connection_t* c, const std::string& name) {
    const qt::XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.c_str()), nullptr));
    return reply != nullptr ? reply->atom : 0;
}

// The property's bytes; empty when the window or the property is not there.
std::string property(xcb_connection_t* c, std::uint32_t window, const std::string& name) {
    const qt::XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (reply == nullptr) return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return {bytes, bytes + xcb_get_property_value_length(reply.get())};
}

std::vector<std::uint32_t> atomsOf(xcb_connection_t* c, std::uint32_t window, const std::string& name) {
    const std::string bytes = property(c, window, name);
    std::vector<std::uint32_t> atoms(bytes.size() / 4);
    std::memcpy(atoms.data(), bytes.data(), atoms.size() * 4);
    return atoms;
}

bool viewable(xcb_connection_t* c, std::uint32_t window) {
    const qt::XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

class Wallpaper : public ::testing::Test {
protected:
    TempDir home;
    XDisplay x;
    std::string log = (home.path() / "log").string();
    std::uint32_t desktopType = atom(x.connection(), "_NET_WM_WINDOW_TYPE_DESKTOP");

    // The packaged picture beside the program: the home has none of the user's.
    std::unique_ptr<Child> start(const std::vector<std::string>& options = {}) {
        std::vector<std::string> line{RIPPLE_PROGRAM_PATH, "--wallpaper"};
        line.insert(line.end(), options.begin(), options.end());
        return std::make_unique<Child>(line,
                                       std::map<std::string, std::string>{
                                           {"HOME", home.path().string()},
                                           {"XDG_DATA_HOME", (home.path() / "data").string()},
                                           {"XDG_RUNTIME_DIR", home.path().string()},
                                       },
                                       log);
    }

    // The first mapped window among the root's children or, when a window
    // manager frames them, theirs, that is what holds; 0 when there is none.
    std::uint32_t mappedWindow(const std::function<bool(std::uint32_t)>& is) {
        for (const std::uint32_t top : x.children(x.root())) {
            std::vector<std::uint32_t> candidates{top};
            for (const std::uint32_t inner : x.children(top)) candidates.push_back(inner);
            for (const std::uint32_t window : candidates)
                if (viewable(x.connection(), window) && is(window)) return window;
        }
        return 0;
    }

    std::uint32_t desktopWindow() {
        return mappedWindow([&](std::uint32_t window) {
            return std::ranges::count(atomsOf(x.connection(), window, "_NET_WM_WINDOW_TYPE"), desktopType) > 0;
        });
    }

    std::uint32_t wallpaperWindow() {
        return mappedWindow([&](std::uint32_t window) {
            return property(x.connection(), window, "WM_CLASS") == std::string("ripple\0ripple\0", 14);
        });
    }

    std::uint32_t waitForDesktopWindow() {
        std::uint32_t window = 0;
        EXPECT_TRUE(eventually([&] { return (window = desktopWindow()) != 0; })) << readFile(log);
        return window;
    }

    bool atTheBottom(std::uint32_t window) {
        const std::vector<std::uint32_t> stack = x.children(x.root()); // bottom first
        return !stack.empty() && stack.front() == window;
    }

    void stackBelowEveryOther(std::uint32_t window) {
        const std::uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(x.connection(), window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
        xcb_flush(x.connection());
    }
};

TEST_F(Wallpaper, IsADesktopWindowOverTheRootKeptBelowEveryOther) {
    const auto wallpaper = start();
    const std::uint32_t window = waitForDesktopWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(x.size(window), x.size(x.root()));
    xcb_connection_t* c = x.connection();
    EXPECT_THAT(atomsOf(c, window, "_NET_WM_STATE"),
                IsSupersetOf({atom(c, "_NET_WM_STATE_BELOW"), atom(c, "_NET_WM_STATE_STICKY"),
                              atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")}));
    EXPECT_EQ(property(c, window, "WM_CLASS"), std::string("ripple\0ripple\0", 14));
    EXPECT_EQ(property(c, window, "_NET_WM_NAME"), "ripple");
    EXPECT_TRUE(atTheBottom(window));

    // A window mapped afterwards comes on top; one then put at the very
    // bottom finds the wallpaper below it again.
    const std::uint32_t other = x.createWindow(200, 150, kMagenta);
    EXPECT_TRUE(atTheBottom(window));
    stackBelowEveryOther(other);
    EXPECT_TRUE(eventually([&] { return atTheBottom(window); })) << readFile(log);
    EXPECT_THAT(x.children(x.root()), Contains(other));
}

TEST_F(Wallpaper, DrawsTheRippleOverThePictureWithBlackBarsBeside) {
    const auto wallpaper = start();
    ASSERT_NE(waitForDesktopWindow(), 0u);
    // The 4:3 picture in the middle two thirds of the 2:1 screen.
    const auto bars = [&] {
        const Pixels p = x.read(x.root());
        return p.width == 960 && p.shareNear(0x000000, 0) > 0.32 && p.shareNear(0x000000, 0) < 0.5;
    };
    EXPECT_TRUE(eventually(bars)) << readFile(log);
    EXPECT_TRUE(animates(x, x.root())) << readFile(log);
}

TEST_F(Wallpaper, WithFillThePictureCoversTheScreen) {
    const auto wallpaper = start({"--fill"});
    ASSERT_NE(waitForDesktopWindow(), 0u);
    // No bars: the packaged picture has hardly any pure black of its own,
    // far from the third of the screen that bars would be.
    const auto covered = [&] {
        const Pixels p = x.read(x.root());
        return p.width == 960 && p.shareNear(0x000000, 0) < 0.1 && p.shareNear(0x000000, 0) >= 0;
    };
    EXPECT_TRUE(eventually(covered)) << readFile(log);
    EXPECT_TRUE(animates(x, x.root())) << readFile(log);
}

TEST_F(Wallpaper, FollowsTheRootsSize) {
    const auto wallpaper = start();
    const std::uint32_t window = waitForDesktopWindow();
    ASSERT_NE(window, 0u);
    // The root's new size as every client watching the root is told of it
    // when the screen changes; Xvfb's own screen cannot change its size.
    xcb_configure_notify_event_t resized{};
    resized.response_type = XCB_CONFIGURE_NOTIFY;
    resized.event = x.root();
    resized.window = x.root();
    resized.width = 640;
    resized.height = 300;
    char event[32] = {};
    std::memcpy(event, &resized, sizeof resized);
    xcb_send_event(x.connection(), 0, x.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
    xcb_flush(x.connection());
    EXPECT_TRUE(eventually([&] { return x.size(window) == std::pair{640, 300}; })) << readFile(log);
    // And the session's window inside it.
    EXPECT_TRUE(eventually([&] {
        const std::vector<std::uint32_t> inside = x.children(window);
        return inside.size() == 1 && x.size(inside.front()) == std::pair{640, 300};
    })) << readFile(log);
}

TEST_F(Wallpaper, SigtermAndSigintEndItWithStatusZeroAndItsWindowGone) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const auto wallpaper = start();
        ASSERT_NE(waitForDesktopWindow(), 0u);
        ASSERT_TRUE(animates(x, x.root())) << readFile(log);
        wallpaper->signal(signal);
        const std::optional<int> status = wallpaper->waitForEnd(60s);
        ASSERT_TRUE(status) << "still running after the signal";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << readFile(log);
        EXPECT_EQ(desktopWindow(), 0u);
    }
}

// On X11 the screen saver is the screen-saver daemon's program: the
// answer names it, in one line, before anything is drawn.
TEST_F(Wallpaper, TheScreenSaverOnX11NamesTheDaemonsProgram) {
    Child saver({RIPPLE_PROGRAM_PATH, "--saver"}, {{"HOME", home.path().string()}, {"WAYLAND_DISPLAY", ""}}, log);
    const std::optional<int> status = saver.waitForEnd(60s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
    const std::string said = readFile(log);
    EXPECT_EQ(said, "ripple: on X11 the screen saver is " RIPPLE_HACK_PATH
                    ", which the screen-saver daemon starts (in ~/.xscreensaver's programs: ripple-saver --root)\n");
    EXPECT_EQ(desktopWindow(), 0u);
}

TEST_F(Wallpaper, WithoutAReachableDisplaySaysSoInOneLine) {
    Child wallpaper({RIPPLE_PROGRAM_PATH, "--wallpaper"},
                    {{"HOME", home.path().string()}, {"DISPLAY", (home.path() / "no-server:0").string()}}, log);
    const std::optional<int> status = wallpaper.waitForEnd(60s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
    const std::string said = readFile(log);
    EXPECT_EQ(linesStartingWith(said, "ripple: "), 1) << said;
    EXPECT_EQ(std::ranges::count(said, '\n'), 1) << said;
}

// Under a real window manager, which takes the desktop window into its
// lowest layer: a window mapped afterwards shows above it, frame after
// frame, even once the wallpaper is made the active window (the user's
// click on the desktop).
TEST_F(Wallpaper, UnderAWindowManagerAWindowMappedAfterwardsStaysAbove) {
    if (!std::filesystem::exists("/usr/bin/openbox")) GTEST_SKIP() << "openbox is not installed";
    const std::string managerLog = (home.path() / "openbox.log").string();
    Child manager({"/usr/bin/openbox"}, {{"HOME", home.path().string()}, {"XDG_CONFIG_HOME", home.path().string()}},
                  managerLog);
    xcb_connection_t* c = x.connection();
    ASSERT_TRUE(eventually([&] { return !property(c, x.root(), "_NET_SUPPORTING_WM_CHECK").empty(); }))
        << readFile(managerLog);
    const auto wallpaper = start();
    std::uint32_t window = 0;
    ASSERT_TRUE(eventually([&] { return (window = wallpaperWindow()) != 0; })) << readFile(log);
    ASSERT_TRUE(animates(x, x.root())) << readFile(log);

    const std::uint32_t other = x.createWindow(300, 200, kMagenta);
    const auto shows = [&] { return viewable(c, other) && x.read(other).shareNear(kMagenta) > 0.99; };
    ASSERT_TRUE(eventually(shows)) << readFile(log);

    // _NET_ACTIVE_WINDOW from a pager, for the wallpaper.
    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = window;
    activate.type = atom(c, "_NET_ACTIVE_WINDOW");
    activate.data.data32[0] = 2;
    xcb_send_event(c, 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&activate));
    xcb_flush(c);
    // The ripple goes on beneath, and does not come over the window.
    ASSERT_TRUE(animates(x, x.root())) << readFile(log);
    EXPECT_TRUE(shows());
}

} // namespace
} // namespace ripple::test
