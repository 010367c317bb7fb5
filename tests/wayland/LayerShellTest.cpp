// `ripple --wallpaper` and `ripple --saver` in a real sway session: the
// picture on every output with its bars where they belong, rippling, below
// or above the session's windows; outputs that come, go and change scale;
// the saver's end at a key; both roles' end on SIGTERM and SIGINT; no bus,
// no process left behind; and the one line they say where the compositor
// has no layer shell.

#include "tests/support/HeadlessSway.h"
#include "tests/support/HeadlessWeston.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ProcessGroup.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ripple::test {
namespace {

namespace fs = std::filesystem;

// The emulated display's mode by default, and the test's picture: as big,
// so that the frame is the picture pixel for pixel.
constexpr QSize kMode{640, 480};
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;
// The opaque window's flat colour.
constexpr QRgb kWindowColour = 0xff20c040;

bool near(QRgb pixel, QRgb colour, int within) {
    return std::abs(qRed(pixel) - qRed(colour)) <= within && std::abs(qGreen(pixel) - qGreen(colour)) <= within &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= within;
}
bool isBlack(QRgb pixel) { return near(pixel, 0xff000000, 12); }
bool isRed(QRgb pixel) { return near(pixel, kRed, 40); }
bool isBlue(QRgb pixel) { return near(pixel, kBlue, 40); }
// Red, blue or a blend of the two, as a scaler may blend the stripes: never
// black, never the window's green.
bool isPictureColour(QRgb pixel) { return qGreen(pixel) <= 40 && qRed(pixel) + qBlue(pixel) >= 200; }
bool isWindowColour(QRgb pixel) { return near(pixel, kWindowColour, 8); }

// The share of the region's pixels for which holds holds; 0 for a null
// image or an empty region.
double shareOf(const QImage& image, const QRect& region, const std::function<bool(QRgb)>& holds) {
    const QRect inside = region & image.rect();
    if (image.isNull() || inside.isEmpty()) return 0.0;
    long count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) count += holds(image.pixel(x, y));
    return double(count) / double(inside.width() * inside.height());
}

// The picture's one-pixel stripes, shown sharply at device pixels, keep
// neighbours apart at every pixel, odd or even, whatever the rings move;
// scaled up from fewer pixels they come in pairs or blur. The share of the
// region's pixels whose right-hand neighbour is of the other stripe colour,
// the lesser of the shares at even and at odd columns.
double alternation(const QImage& image, const QRect& region) {
    const QRect inside = (region & image.rect()).adjusted(0, 0, -1, 0);
    if (image.isNull() || inside.isEmpty()) return 0.0;
    long count[2] = {0, 0};
    long all[2] = {0, 0};
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb here = image.pixel(x, y);
            const QRgb right = image.pixel(x + 1, y);
            ++all[x % 2];
            count[x % 2] += (isRed(here) && isBlue(right)) || (isBlue(here) && isRed(right));
        }
    return std::min(double(count[0]) / double(all[0]), double(count[1]) / double(all[1]));
}

// How many pixels of the region differ between the two images.
long differing(const QImage& a, const QImage& b, const QRect& region) {
    if (a.isNull() || b.isNull() || a.size() != b.size()) return 0;
    const QRect inside = region & a.rect();
    long count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Where an output of that many device pixels shows the frame when it fits
// inside with black bars: centred, as large as fits.
QRect fittedFrame(QSize output) {
    const QSize fitted = kMode.scaled(output, Qt::KeepAspectRatio);
    return QRect(QPoint((output.width() - fitted.width()) / 2, (output.height() - fitted.height()) / 2), fitted);
}

// What a screenshot of an output shows of the program, as a few numbers.
struct Showing {
    double picture = 0; // share of the picture's colours inside the frame
    double bars = 1;    // share of black outside it (1 when there are no bars)
    double sharp = 0;   // the stripes' alternation inside the frame
    std::string describe() const {
        std::ostringstream out;
        out << "picture " << picture << ", bars black " << bars << ", stripes alternating " << sharp;
        return out.str();
    }
};

// A margin of a few pixels around the frame's edges is left out: the
// scaler may blend the edge's pixels.
constexpr int kEdge = 2;

Showing showing(const QImage& screenshot, const QRect& frame) {
    Showing seen;
    const QRect inner = frame.adjusted(kEdge, kEdge, -kEdge, -kEdge);
    seen.picture = shareOf(screenshot, inner, isPictureColour);
    seen.sharp = alternation(screenshot, inner);
    const QRect outer = frame.adjusted(-kEdge, -kEdge, kEdge, kEdge);
    long bars = 0;
    long black = 0;
    for (int y = 0; y < screenshot.height(); ++y)
        for (int x = 0; x < screenshot.width(); ++x) {
            if (outer.contains(x, y)) continue;
            ++bars;
            black += isBlack(screenshot.pixel(x, y));
        }
    seen.bars = bars == 0 ? 1.0 : double(black) / double(bars);
    return seen;
}

// The picture as it should be seen: all of it in the frame, the bars black,
// the stripes sharp. The ripple's rings move a few of the picture's pixels
// and blur none of its colours.
bool showsThePicture(const Showing& seen) { return seen.picture > 0.97 && seen.bars > 0.999 && seen.sharp > 0.4; }

class LayerShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sway.failure(), "");
        // The build may lie below a folder that the session's user cannot
        // enter: the program and the picture it falls back on are copied.
        openToEveryone(programs.path());
        program = copyForEveryone(RIPPLE_PROGRAM, programs.path()).string();
        copyForEveryone(fs::path(RIPPLE_PROGRAM).parent_path() / "backdrop.bmp", programs.path());
        if (const std::optional<UserIds> user = unprivilegedUser()) {
            ASSERT_EQ(whyUnreachable(*user, program, X_OK), "");
        }
        picture = writeStripes(sway.session().home() / "stripes.png");
    }

    // One-pixel vertical stripes, red and blue, as big as the mode.
    static std::string writeStripes(const fs::path& file) {
        QImage stripes(kMode, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, x % 2 == 0 ? kRed : kBlue);
        stripes.save(QString::fromStdString(file.string()));
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
        return file.string();
    }

    std::unique_ptr<ChildProcess> startProgram(const std::string& role, const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments{program, role};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.push_back(picture);
        return sway.start(arguments);
    }

    // Waits until the output's screenshot shows what holds asks for: the
    // last screenshot's numbers, and whether it came.
    std::pair<bool, Showing> waitUntilShown(const std::string& output, const QRect& frame,
                                            const std::function<bool(const Showing&)>& holds = showsThePicture) {
        Showing seen;
        const bool came = pollUntil([&] { return holds(seen = showing(sway.screenshot(output), frame)); });
        return {came, seen};
    }

    // Whether the picture moves within the region: a later screenshot
    // differs from this one there (bounded).
    bool movesWithin(const std::string& output, const QRect& region) {
        const QImage first = sway.screenshot(output);
        return pollUntil([&] { return differing(first, sway.screenshot(output), region) > 50; });
    }

    // Whether the ripple moves on the output: the frame changes from shot
    // to shot, a few times over so that every buffer the program draws in
    // is seen, and every shot keeps the bars black.
    bool ripples(const std::string& output, const QRect& frame) {
        constexpr int kChanges = 6;
        QImage last = sway.screenshot(output);
        bool barsBlack = showing(last, frame).bars > 0.999;
        int changes = 0;
        const bool moved = pollUntil([&] {
            const QImage later = sway.screenshot(output);
            barsBlack = barsBlack && showing(later, frame).bars > 0.999;
            if (differing(last, later, frame) > 50) {
                ++changes;
                last = later;
            }
            return !barsBlack || changes >= kChanges;
        });
        return moved && barsBlack;
    }

    HeadlessSway sway{QSize(800, 480)};
    TempDir programs;
    std::string program;
    std::string picture;
};

const QSize kWide{800, 480};
const QSize kTall{640, 640};

TEST_F(LayerShellTest, TheWallpaperFitsEachOutputWithBarsAndRipples) {
    const std::string tall = sway.createOutput(kTall);
    ASSERT_NE(tall, "");
    auto wallpaper = startProgram("--wallpaper");
    // Bars left and right on the wide output, above and below on the tall one.
    EXPECT_EQ(fittedFrame(kWide), QRect(80, 0, 640, 480));
    EXPECT_EQ(fittedFrame(kTall), QRect(0, 80, 640, 480));
    for (const auto& [output, size] : {std::pair{std::string("WL-1"), kWide}, std::pair{tall, kTall}}) {
        SCOPED_TRACE(output);
        const auto [came, seen] = waitUntilShown(output, fittedFrame(size));
        ASSERT_TRUE(came) << seen.describe() << "\n" << wallpaper->error();
        EXPECT_TRUE(ripples(output, fittedFrame(size)));
    }
    EXPECT_FALSE(WaylandSession::ended(wallpaper->pid())) << wallpaper->error();
}

TEST_F(LayerShellTest, WithFillThePictureCoversEachOutput) {
    const std::string tall = sway.createOutput(kTall);
    ASSERT_NE(tall, "");
    auto wallpaper = startProgram("--wallpaper", {"--fill"});
    for (const auto& [output, size] : {std::pair{std::string("WL-1"), kWide}, std::pair{tall, kTall}}) {
        SCOPED_TRACE(output);
        const QRect all(QPoint(0, 0), size);
        // The frame covers the output: no bars, the picture's colours
        // (blended or not, as the scaler likes) from edge to edge.
        double covered = 0;
        EXPECT_TRUE(pollUntil([&] {
            return (covered = shareOf(sway.screenshot(output), all, isPictureColour)) > 0.99;
        })) << "share of the picture's colours on the output: "
            << covered << "\n"
            << wallpaper->error();
        EXPECT_TRUE(movesWithin(output, all));
    }
}

TEST_F(LayerShellTest, AWindowShowsAboveTheWallpaper) {
    auto wallpaper = startProgram("--wallpaper");
    const QRect frame = fittedFrame(kWide);
    ASSERT_TRUE(waitUntilShown("WL-1", frame).first);
    // A floating window in the frame's right half, its picture larger than
    // the window so that it fills it.
    ASSERT_EQ(sway.showPicture(sway.writePicture("window.png", QSize(1200, 900), kWindowColour)), "");
    ASSERT_EQ(sway.command("[app_id=\"^org\\.freedesktop\\.weston\\.wayland-image$\"] floating enable, "
                           "resize set 300 300, move position 400 90"),
              "");
    // Well inside the window, clear of its borders and title bar.
    const QRect window(440, 160, 220, 200);
    double colour = 0;
    EXPECT_TRUE(sway.showPixelForPixelUntil([&] {
        return (colour = shareOf(sway.screenshot("WL-1"), window, isWindowColour)) > 0.99;
    })) << "share of the window's colour where the window is: "
        << colour;

    // The wallpaper still shows, and moves, left of the window.
    const QRect left(frame.left(), 0, 300, frame.height());
    const QImage shot = sway.screenshot("WL-1");
    EXPECT_GT(shareOf(shot, left.adjusted(kEdge, 0, 0, 0), isPictureColour), 0.97);
    EXPECT_GT(shareOf(shot, QRect(0, 0, frame.left() - kEdge, frame.height()), isBlack), 0.999);
    EXPECT_TRUE(movesWithin("WL-1", left));
    EXPECT_FALSE(WaylandSession::ended(wallpaper->pid())) << wallpaper->error();
}

// The picture's window, fullscreen on WL-1 and focused, as a person's
// window is when the saver comes: a picture larger than the output, which
// its viewer shows pixel for pixel, the window's colour edge to edge. Its
// viewer zooms out by a fifth at the key "minus": then its background
// shows around the picture.
class SaverOverAWindow : public LayerShellTest {
protected:
    void SetUp() override {
        LayerShellTest::SetUp();
        // A keyboard in the seat all along, as a person's: the session has
        // none of its own, and one that comes with the typed key itself
        // reaches a client only after the key has gone by.
        keyboard = sway.start({"wtype", "-s", "3600000"});
        ASSERT_TRUE(pollUntil([&] {
            return sway.run({"swaymsg", "-t", "get_inputs"}).output.find("\"keyboard\"") != std::string::npos;
        })) << "the seat has no keyboard";
        ASSERT_EQ(sway.showPicture(sway.writePicture("window.png", QSize(900, 540), kWindowColour)), "");
        ASSERT_EQ(sway.setPictureFullscreen(true), "");
        ASSERT_TRUE(sway.showPixelForPixelUntil([&] { return coveredByTheWindow(); }));
    }

    bool coveredByTheWindow() {
        return shareOf(sway.screenshot("WL-1"), QRect(QPoint(), kWide), isWindowColour) == 1.0;
    }

    std::unique_ptr<ChildProcess> keyboard;

    bool windowCoversTheOutput() {
        return pollUntil([&] { return coveredByTheWindow(); });
    }
};

TEST_F(SaverOverAWindow, ShowsTheRippleAboveItUntilAKey) {
    auto saver = startProgram("--saver");
    const QRect frame = fittedFrame(kWide);
    // The ripple with its black bars: none of the window's colour shows.
    const auto [came, seen] = waitUntilShown("WL-1", frame);
    ASSERT_TRUE(came) << seen.describe() << "\n" << saver->error();
    EXPECT_TRUE(ripples("WL-1", frame));

    // The key is the saver's alone: the window below does not zoom out.
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_EQ(sway.pressKey("minus"), "");
    // Bounded by the poll's guard, not timed.
    const bool ended = pollUntil([&] { return WaylandSession::ended(saver->pid()); });
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
    ASSERT_TRUE(ended) << "the saver still runs after the key\n" << saver->error();
    const int status = saver->wait();
    std::printf("the saver ended %lld ms after the key was sent\n", static_cast<long long>(took.count()));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << "\n" << saver->error();
    EXPECT_EQ(saver->error(), "");
    EXPECT_TRUE(windowCoversTheOutput()) << "the key reached the window below the saver";

    // The check can see a key that reaches the window: the same key, now.
    ASSERT_EQ(sway.pressKey("minus"), "");
    EXPECT_TRUE(pollUntil([&] {
        return shareOf(sway.screenshot("WL-1"), QRect(QPoint(), kWide), isWindowColour) < 0.99;
    })) << "the viewer did not zoom out at the key";
}

// Each role, as outputs come, go and change their scale.
class EachRole : public LayerShellTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EachRole, FollowsOutputsThatComeGoAndChangeScale) {
    auto running = startProgram(GetParam());
    ASSERT_TRUE(waitUntilShown("WL-1", fittedFrame(kWide)).first) << running->error();

    const std::string added = sway.createOutput(kTall);
    ASSERT_NE(added, "");
    {
        const auto [came, seen] = waitUntilShown(added, fittedFrame(kTall));
        ASSERT_TRUE(came) << "the output added later: " << seen.describe() << "\n" << running->error();
        EXPECT_TRUE(ripples(added, fittedFrame(kTall)));
    }

    ASSERT_EQ(sway.removeOutput(added), "");
    // Dropped without a word: the first output still moves.
    ASSERT_TRUE(ripples("WL-1", fittedFrame(kWide))) << running->error();
    EXPECT_FALSE(WaylandSession::ended(running->pid()));

    // At scale 2 the output is half as large in the layout and as many
    // device pixels as before: the frame is drawn at those, its stripes as
    // sharp, its bars where they were.
    ASSERT_EQ(sway.setScale("WL-1", 2.0), "");
    {
        const auto [came, seen] = waitUntilShown("WL-1", fittedFrame(kWide));
        ASSERT_TRUE(came) << "at scale 2: " << seen.describe() << "\n" << running->error();
        EXPECT_TRUE(ripples("WL-1", fittedFrame(kWide)));
    }
    EXPECT_FALSE(WaylandSession::ended(running->pid()));

    running->signal(SIGTERM);
    const int status = running->wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_EQ(running->error(), "");
}

INSTANTIATE_TEST_SUITE_P(Roles, EachRole, ::testing::Values("--wallpaper", "--saver"),
                         [](const auto& role) { return std::string(role.param.substr(2)); });

// The signal's default action in this process while the object lives, and
// so in the programs it starts.
class SignalAsDefault {
public:
    explicit SignalAsDefault(int signal) : signal_(signal) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal_, &action, &before_);
    }
    ~SignalAsDefault() { sigaction(signal_, &before_, nullptr); }
    SignalAsDefault(const SignalAsDefault&) = delete;
    SignalAsDefault& operator=(const SignalAsDefault&) = delete;

private:
    int signal_;
    struct sigaction before_ {};
};

// Each role, ended by each signal.
class EachRoleAndSignal : public LayerShellTest, public ::testing::WithParamInterface<std::tuple<std::string, int>> {};

// The processes of the group whose parent is pid.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text)) continue;
        std::istringstream fields(text.substr(text.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == pid) children.push_back(std::stoi(entry.path().filename().string()));
    }
    return children;
}

TEST_P(EachRoleAndSignal, EndsWithStatusZeroTalkingToNoBusAndLeavingNoProcess) {
    const auto& [role, signal] = GetParam();
    // A test run in the background of a shell inherits SIGINT ignored, and
    // the program leaves an ignored signal ignored: it gets the signal as a
    // terminal's Ctrl-C would deliver it.
    const SignalAsDefault asDefault(signal);
    const pid_t group = sway.session().processGroup();
    const int before = processesInGroup(group);

    // A bus that listens, where the address says: whatever connects to it
    // is seen. And the session's own address, where nothing is, stays so.
    const fs::path busPath = sway.session().home() / "bus";
    const int bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(bus, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", busPath.c_str());
    ASSERT_EQ(::bind(bus, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(bus, 8), 0);
    fs::permissions(busPath, fs::perms::all);

    std::vector<std::string> arguments{program, role, picture};
    auto running = sway.start(arguments, {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + busPath.string()}});
    // Shown and moving: whatever would ask a bus or start a helper has by now.
    ASSERT_TRUE(waitUntilShown("WL-1", fittedFrame(kWide)).first) << running->error();
    EXPECT_TRUE(ripples("WL-1", fittedFrame(kWide)));
    EXPECT_EQ(childrenOf(running->pid()), std::vector<pid_t>{});

    running->signal(signal);
    const int status = running->wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_EQ(running->error(), "");

    pollfd pending{bus, POLLIN, 0};
    EXPECT_EQ(::poll(&pending, 1, 0), 0) << "the program connected to the session bus";
    ::close(bus);
    EXPECT_EQ(processesInGroup(group), before) << "a process of the program's outlived it";
    // The surfaces went with it: nothing of the ripple stays on the output.
    EXPECT_TRUE(
        pollUntil([&] { return shareOf(sway.screenshot("WL-1"), fittedFrame(kWide), isPictureColour) < 0.01; }));
}

TEST_F(LayerShellTest, StartsNoBusAtTheSessionsDeadAddress) {
    std::string address;
    for (const std::string& variable : sway.session().environment())
        if (variable.starts_with("DBUS_SESSION_BUS_ADDRESS=unix:path=")) address = variable.substr(35);
    ASSERT_NE(address, "");
    auto wallpaper = startProgram("--wallpaper");
    ASSERT_TRUE(waitUntilShown("WL-1", fittedFrame(kWide)).first) << wallpaper->error();
    wallpaper->signal(SIGTERM);
    wallpaper->wait();
    EXPECT_FALSE(fs::exists(fs::symlink_status(address))) << "a session bus was started at " << address;
}

INSTANTIATE_TEST_SUITE_P(Roles, EachRoleAndSignal,
                         ::testing::Combine(::testing::Values("--wallpaper", "--saver"),
                                            ::testing::Values(SIGTERM, SIGINT)),
                         [](const auto& test) {
                             return std::get<0>(test.param).substr(2) +
                                    (std::get<1>(test.param) == SIGTERM ? "_SIGTERM" : "_SIGINT");
                         });

// Under a compositor with no layer shell: one line, naming the program that
// works there, and status 1.
class WithoutLayerShell : public ::testing::TestWithParam<std::string> {};

TEST_P(WithoutLayerShell, SaysInOneLineToUseTheFullScreenProgram) {
    HeadlessWeston weston;
    ASSERT_EQ(weston.failure(), "");
    TempDir programs;
    openToEveryone(programs.path());
    const std::string program = copyForEveryone(RIPPLE_PROGRAM, programs.path()).string();
    const Finished finished = weston.session().run({program, GetParam()});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(std::count(finished.error.begin(), finished.error.end(), '\n'), 1) << finished.error;
    EXPECT_NE(finished.error.find("full-screen program (ripple)"), std::string::npos) << finished.error;
}

INSTANTIATE_TEST_SUITE_P(Roles, WithoutLayerShell, ::testing::Values("--wallpaper", "--saver"),
                         [](const auto& role) { return std::string(role.param.substr(2)); });

} // namespace
} // namespace ripple::test
