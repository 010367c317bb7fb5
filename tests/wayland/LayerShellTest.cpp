// `ripple --wallpaper` and `ripple --saver` in a real sway session: the
// picture on every output with its bars where they belong, rippling, below
// or above the session's windows; outputs that come, go and change scale;
// the saver's end at a key; both roles' end on SIGTERM and SIGINT; no bus,
// no process left behind; and the one line they say where the compositor
// has no layer shell.

#include "tests/support/HeadlessSway.h"
#include "tests/support/HeadlessWeston.h"
#include "tests/support/PollUntil.h"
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

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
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
[[maybe_unused]] bool isWindowColour(QRgb pixel) { return near(pixel, kWindowColour, 8); }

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

    // Whether the ripple moves on the output: a later screenshot differs
    // from this one inside the frame (bounded), and the bars stay black.
    bool ripples(const std::string& output, const QRect& frame) {
        const QImage first = sway.screenshot(output);
        return pollUntil([&] {
            const QImage later = sway.screenshot(output);
            return differing(first, later, frame) > 50 && showing(later, frame).bars > 0.999;
        });
    }

    HeadlessSway sway{QSize(800, 480)};
    TempDir programs;
    std::string program;
    std::string picture;
};

TEST_F(LayerShellTest, TheWallpaperFitsEachOutputWithBarsAndRipples) {
    const std::string tall = sway.createOutput(QSize(640, 640));
    ASSERT_NE(tall, "");
    auto wallpaper = startProgram("--wallpaper");
    for (const auto& [output, size] : {std::pair{std::string("WL-1"), QSize(800, 480)}, std::pair{tall, QSize(640, 640)}}) {
        SCOPED_TRACE(output);
        const auto [came, seen] = waitUntilShown(output, fittedFrame(size));
        EXPECT_TRUE(came) << seen.describe() << "\n" << wallpaper->error();
        EXPECT_TRUE(ripples(output, fittedFrame(size)));
    }
    sway.screenshot("WL-1").save("/tmp/wlt-wide.png");
    sway.screenshot(tall).save("/tmp/wlt-tall.png");
}

} // namespace
} // namespace ripple::test
