// The screen saver as the daemon and its settings dialog run it: drawn in a
// foreign window, following its size, ended by its destruction or by
// SIGTERM; and under the real daemon, run as an unprivileged user with a
// home of its own, over a picture of the image directory or a grab of the
// desktop.

#include "tests/saver/SaverTestPictures.h"
#include "tests/saver/XTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ripple::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

class SaverInForeignWindow : public ::testing::Test {
protected:
    TempDir home;
    XDisplay x;
    std::string log = (home.path() / "log").string();

    std::map<std::string, std::string> environment() const {
        return {{"HOME", home.path().string()}, {"XDG_RUNTIME_DIR", home.path().string()}, {"XSCREENSAVER_WINDOW", ""}};
    }
};

TEST_F(SaverInForeignWindow, DrawsInsideFollowsAResizeAndEndsWhenTheWindowGoes) {
    const std::uint32_t window = x.createWindow(320, 240, kMagenta);
    Child hack({hackPath(), "--window-id", std::to_string(window)}, environment(), log);

    // The packaged picture, with black bars beside the 4:3 mode in 320x240's 4:3: none.
    ASSERT_TRUE(eventually([&] { return x.read(window).shareNear(kMagenta) < 0.01; })) << readFile(log);
    ASSERT_EQ(x.children(window).size(), 1u);
    EXPECT_TRUE(animates(x, window));

    x.resize(window, 640, 240);
    ASSERT_TRUE(eventually([&] { return x.size(x.children(window).at(0)) == std::pair{640, 240}; }));
    // The mode's 4:3 in 640x240: the picture in the middle third, black bars beside it.
    ASSERT_TRUE(eventually([&] {
        const Pixels p = x.read(window);
        return p.shareNear(kMagenta) < 0.01 && p.shareNear(0x000000, 0) > 0.45;
    })) << readFile(log);

    x.destroy(window);
    const std::optional<int> status = hack.waitForEnd(60s);
    ASSERT_TRUE(status) << "still running after its window went";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << readFile(log);
    // Its own window went with the host: nothing to complain about in the log.
    EXPECT_THAT(readFile(log), ::testing::Not(HasSubstr("XCB error")));
}

TEST_F(SaverInForeignWindow, SigtermEndsItByTheSignalItself) {
    const std::uint32_t window = x.createWindow(200, 150, kMagenta);
    Child hack({hackPath(), "--window-id", std::to_string(window)}, environment(), log);
    ASSERT_TRUE(eventually([&] { return x.read(window).shareNear(kMagenta) < 0.01; })) << readFile(log);
    hack.signal(SIGTERM);
    const std::optional<int> status = hack.waitForEnd(60s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << readFile(log);
    EXPECT_EQ(x.children(window).size(), 0u);
}

TEST_F(SaverInForeignWindow, APictureThatCannotBeUsedIsSkippedWithOneLine) {
    std::filesystem::create_directory(home.path() / "pictures");
    std::ofstream(home.path() / "pictures" / "broken.png") << "not a picture";
    std::ofstream(home.path() / ".xscreensaver") << "chooseRandomImages: True\nimageDirectory: ~/pictures\n"
                                                 << "grabDesktopImages: often\n";
    writeStripes(home.path() / "stripes.bmp", {0, 255, 0}, {255, 255, 0});
    const std::uint32_t window = x.createWindow(320, 240, kMagenta);
    Child hack({hackPath(), "--window-id", std::to_string(window), "--picture", (home.path() / "stripes.bmp").string()},
               environment(), log);
    // The picture file, the next source after the directory's broken one.
    ASSERT_TRUE(eventually([&] {
        const Pixels p = x.read(window);
        return p.shareNear(kGreen) > 0.3 && p.shareNear(kYellow) > 0.3;
    })) << readFile(log);
    // One line for the preference, one for the picture.
    const std::string said = readFile(log);
    EXPECT_EQ(linesStartingWith(said, "ripple: ~/.xscreensaver: grabDesktopImages \"often\" is not True or False"), 1)
        << said;
    EXPECT_EQ(linesStartingWith(
                  said, "ripple: skipping a picture: " + (home.path() / "pictures" / "broken.png").string() + ": "),
              1)
        << said;
    EXPECT_EQ(linesStartingWith(said, "ripple: skipping"), 1) << said;
}

TEST_F(SaverInForeignWindow, TheReadoutShowsOnlyWhenAskedFor) {
    writeStripes(home.path() / "stripes.bmp", {0, 255, 0}, {255, 255, 0});
    for (const bool fps : {false, true}) {
        // At the mode's own size, so that the text's strokes are not blended away.
        const std::uint32_t window = x.createWindow(640, 480, kMagenta);
        std::vector<std::string> argv{hackPath(), "--window-id", std::to_string(window), "--picture",
                                      (home.path() / "stripes.bmp").string()};
        if (fps) argv.push_back("--fps");
        Child hack(argv, environment(), log);
        ASSERT_TRUE(eventually([&] { return x.read(window).shareNear(kGreen) > 0.3; })) << readFile(log);
        // The readout is white, in the bottom left corner; the picture has no white.
        const auto white = [&] { return x.read(window).shareNear(0xffffff, 0) > 0.0005; };
        if (fps) EXPECT_TRUE(eventually(white)) << readFile(log);
        else EXPECT_FALSE(white());
        x.destroy(window);
        ASSERT_TRUE(hack.waitForEnd(60s));
    }
}

TEST_F(SaverInForeignWindow, ANewPictureOfTheDirectoryEveryDuration) {
    std::filesystem::create_directory(home.path() / "pictures");
    writeStripes(home.path() / "pictures" / "red-blue.bmp", {255, 0, 0}, {0, 0, 255});
    writeStripes(home.path() / "pictures" / "green-yellow.bmp", {0, 255, 0}, {255, 255, 0});
    std::ofstream(home.path() / ".xscreensaver") << "chooseRandomImages: True\nimageDirectory: ~/pictures\n";
    const std::uint32_t window = x.createWindow(320, 240, kMagenta);
    Child hack({hackPath(), "--window-id", std::to_string(window), "--duration", "1"}, environment(), log);
    // Each change picks one of the two at random: both come up sooner or later.
    const auto shows = [&](std::uint32_t a, std::uint32_t b) {
        return [&, a, b] {
            const Pixels p = x.read(window);
            return p.shareNear(a) > 0.3 && p.shareNear(b) > 0.3;
        };
    };
    EXPECT_TRUE(eventually(shows(kRed, kBlue))) << readFile(log);
    EXPECT_TRUE(eventually(shows(kGreen, kYellow))) << readFile(log);
}

TEST_F(SaverInForeignWindow, TalksToNoSessionBus) {
    // A bus of the test's own: a listening socket that counts who connects.
    const std::string path = (home.path() / "bus").string();
    const int bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(::bind(bus, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(bus, 8), 0);

    auto env = environment();
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + path;
    const std::uint32_t window = x.createWindow(320, 240, kMagenta);
    Child hack({hackPath(), "--window-id", std::to_string(window)}, env, log);
    // Windows shown, frames drawn: whatever would ask the bus has asked by now.
    ASSERT_TRUE(eventually([&] { return x.read(window).shareNear(kMagenta) < 0.01; })) << readFile(log);
    EXPECT_TRUE(animates(x, window));
    pollfd pending{bus, POLLIN, 0};
    EXPECT_EQ(::poll(&pending, 1, 0), 0) << "the program connected to the session bus";
    ::close(bus);
}

TEST_F(SaverInForeignWindow, OnWaylandSaysThereIsNoProtocolForIt) {
    auto env = environment();
    env["QT_QPA_PLATFORM"] = "wayland";
    Child hack({hackPath(), "--root"}, env, log);
    const std::optional<int> status = hack.waitForEnd(60s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
    const std::string said = readFile(log);
    EXPECT_THAT(said, HasSubstr("Wayland has no protocol"));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// The daemon, run as nobody when the test runs as root (it runs no program
// as root), with a home and a runtime folder of its own, and no session bus,
// whose preferences list a copy of the build's program twice: the build may
// lie below a folder that nobody cannot enter.
class SaverUnderTheDaemon : public ::testing::Test {
protected:
    void SetUp() override {
        user = unprivilegedUser();
        openToEveryone(programs.path());
        hack = copyForEveryone(hackPath(), programs.path() / "libexec" / "xscreensaver").string();
        // And the picture the program falls back on, where it looks for it.
        const auto beside = std::filesystem::path(hackPath()).parent_path().parent_path() / "ripple";
        for (const auto& file : std::filesystem::directory_iterator(beside))
            copyForEveryone(file.path(), programs.path() / "libexec" / "ripple");
        if (user) {
            ASSERT_EQ(whyUnreachable(*user, hack, X_OK), "");
        }
        std::filesystem::create_directory(home.path() / "pictures");
        writeStripes(home.path() / "pictures" / "stripes.bmp", {255, 0, 0}, {0, 0, 255});
        x.paintRootStripes(kGreen, kYellow, 40);
    }

    void writePreferences(bool grabDesktop, bool randomImages) {
        std::ofstream(home.path() / ".xscreensaver")
            << "mode:\t\tone\nselected:\t0\ntimeout:\t0:30:00\nlock:\t\tFalse\nfade:\t\tFalse\n"
            << "unfade:\t\tFalse\nsplash:\t\tFalse\nverbose:\tTrue\n"
            << "grabDesktopImages:\t" << (grabDesktop ? "True" : "False") << "\n"
            << "chooseRandomImages:\t" << (randomImages ? "True" : "False") << "\n"
            << "imageDirectory:\t" << (home.path() / "pictures").string() << "\n"
            << "programs:\t\\\n\t" << hack << " --root\t\\n\\\n\t" << hack << " --root --fps\t\\n\n";
        startDaemon();
    }

    // The daemon on the home's preferences, started in directory, where the
    // programs it runs start too.
    void startDaemon(const std::optional<std::string>& directory = std::nullopt) {
        if (user) {
            for (const auto& path : {home.path(), home.path() / ".xscreensaver"})
                ASSERT_EQ(::chown(path.c_str(), user->uid, user->gid), 0) << path;
            ASSERT_EQ(whyUnreachable(*user, home.path() / "pictures" / "stripes.bmp", R_OK), "");
        }
        daemon = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/xscreensaver", "-no-splash", "-verbose"},
                                         environment(), log, user, directory);
    }

    // An address with no bus behind it: whatever bus the test's own
    // environment names is not the daemon's.
    std::map<std::string, std::string> environment() const {
        return {{"HOME", home.path().string()},
                {"XDG_RUNTIME_DIR", home.path().string()},
                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.path() / "no-bus").string()}};
    }

    // xscreensaver-command, as the daemon's user; true when it succeeded.
    bool command(const std::string& what, const std::string& argument = "") {
        std::vector<std::string> argv{"/usr/bin/xscreensaver-command", what};
        if (!argument.empty()) argv.push_back(argument);
        Child c(argv, environment(), (home.path() / "command.log").string(), user);
        const std::optional<int> status = c.waitForEnd(60s);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

    // The pid of the latest program the daemon started, once it has.
    std::optional<int> latestHack(std::optional<int> after = std::nullopt) {
        const std::string text = readFile(log);
        static const std::regex forked(R"(forked "[^"]*libexec/xscreensaver/ripple[^"]*" in pid (\d+))");
        std::optional<int> latest;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), forked); it != std::sregex_iterator(); ++it)
            latest = std::stoi((*it)[1]);
        if (latest && after && *latest == *after) return std::nullopt;
        return latest;
    }

    TempDir programs; // root's: the daemon's user may run what it holds, not change it
    std::string hack;
    TempDir home;
    XDisplay x;
    std::string log = (home.path() / "daemon.log").string();
    std::optional<UserIds> user;
    std::unique_ptr<Child> daemon;
};

TEST_F(SaverUnderTheDaemon, AnimatesOverAPictureOfTheImageDirectoryAndEndsAsTheDaemonExpects) {
    writePreferences(false, true);
    const Pixels desktop = x.read(x.root());
    // The daemon answers commands once it has started.
    ASSERT_TRUE(eventually([&] { return command("-version"); })) << readFile(log);

    ASSERT_TRUE(command("-select", "1")) << readFile(log);
    std::optional<int> first;
    ASSERT_TRUE(eventually([&] { return (first = latestHack()).has_value(); })) << readFile(log);
    ASSERT_TRUE(eventually([&] {
        const Pixels p = x.read(x.root());
        return p.shareNear(kRed) > 0.25 && p.shareNear(kBlue) > 0.25;
    })) << readFile(log);
    EXPECT_TRUE(animates(x, x.root()));

    // A new selection ends the running program by SIGTERM.
    ASSERT_TRUE(command("-select", "2")) << readFile(log);
    ASSERT_TRUE(eventually([&] {
        return readFile(log).find("child pid " + std::to_string(*first) + " (" + hack + ") exited normally") !=
               std::string::npos;
    })) << readFile(log);
    std::optional<int> second;
    ASSERT_TRUE(eventually([&] { return (second = latestHack(first)).has_value(); })) << readFile(log);

    ASSERT_TRUE(command("-deactivate")) << readFile(log);
    ASSERT_TRUE(eventually([&] { return ::kill(*second, 0) != 0; })) << readFile(log);
    EXPECT_TRUE(eventually([&] { return x.read(x.root()) == desktop; })) << readFile(log);
    EXPECT_THAT(readFile(log), ::testing::Not(HasSubstr("exited abnormally")));
}

TEST_F(SaverUnderTheDaemon, FindsThePicturesWhoseNamesTheSettingsDialogWrapped) {
    // The settings dialog's own file: xscreensaver-settings 6.06 saved it
    // after the two names were typed into the picture field of the two
    // entries, and broke each quoted name twice (the daemon's own programs
    // that followed ours in its list are left out). The names are relative, so
    // that the wraps, which hang on the line's length, hold in any home.
    std::filesystem::copy_file(RIPPLE_WRAPPED_PREFERENCES, home.path() / ".xscreensaver");
    std::filesystem::create_directory(home.path() / "bin");
    std::filesystem::create_symlink(hack, home.path() / "bin" / "ripple");
    const std::filesystem::path photos = home.path() / "my photos";
    std::filesystem::create_directory(photos);
    writeStripes(photos / "the sea at the end of a long summer day.png", {255, 0, 0}, {0, 0, 255});
    writeStripes(photos / "waves  at dusk on a warm evening.png", {0, 0, 255}, {255, 255, 0});
    startDaemon(home.path().string());
    ASSERT_TRUE(eventually([&] { return command("-version"); })) << readFile(log);

    struct Entry {
        const char* number;
        std::uint32_t first;
        std::uint32_t second;
    };
    for (const Entry& entry : {Entry{"1", kRed, kBlue}, Entry{"2", kBlue, kYellow}}) {
        SCOPED_TRACE(entry.number);
        ASSERT_TRUE(command("-select", entry.number)) << readFile(log);
        EXPECT_TRUE(eventually([&] {
            const Pixels p = x.read(x.root());
            return p.shareNear(entry.first) > 0.25 && p.shareNear(entry.second) > 0.25;
        })) << readFile(log);
    }
    ASSERT_TRUE(command("-deactivate")) << readFile(log);
    EXPECT_THAT(readFile(log), ::testing::Not(HasSubstr("skipping a picture")));
}

TEST_F(SaverUnderTheDaemon, ShowsAGrabOfTheDesktop) {
    writePreferences(true, false);
    ASSERT_TRUE(eventually([&] { return command("-version"); })) << readFile(log);
    ASSERT_TRUE(command("-select", "1")) << readFile(log);
    ASSERT_TRUE(eventually([&] {
        const Pixels p = x.read(x.root());
        return p.shareNear(kGreen, 40) > 0.25 && p.shareNear(kYellow, 40) > 0.25;
    })) << readFile(log);
    EXPECT_TRUE(animates(x, x.root()));
    ASSERT_TRUE(command("-deactivate")) << readFile(log);
}

} // namespace
} // namespace ripple::test
