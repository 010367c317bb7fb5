// The sway session the Wayland hosts' tests run in: it starts with the
// output it was asked for, outputs come, change and go as told, grim and
// weston's image viewer show what is on an output, keys can be typed, its
// clients see that session only, and nothing of it outlives the object.

#include "tests/support/HeadlessSway.h"
#include "tests/support/ProcessGroup.h"
#include "tests/support/UnprivilegedUser.h"

#include "tests/support/PollUntil.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace ripple::test {

// Kept outside the unnamed namespace: argument-dependent lookup searches the namespace of
// SwayOutput itself, and would not find the function in an unnamed one inside it.
void PrintTo(const SwayOutput& output, std::ostream* out) {
    *out << output.name << " " << output.pixels.width() << "x" << output.pixels.height() << " scale " << output.scale;
}

namespace {

// Opaque, with red 32, green 192 and blue 64.
constexpr QRgb kViewerColour = 0xff20c040;

std::optional<SwayOutput> outputNamed(HeadlessSway& sway, const std::string& name) {
    for (const SwayOutput& output : sway.outputs())
        if (output.name == name) return output;
    return std::nullopt;
}

// The share of the image's pixels within a few steps of colour.
double shareOf(const QImage& image, QRgb colour) {
    // A failed screenshot counts as showing nothing of the colour, which lets a polling caller try
    // again; it also keeps the division below from being 0 / 0.
    if (image.isNull()) return 0.0;
    long near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The condition adds 1 or 0. For kViewerColour it holds with red 24 to 40, green 184
            // to 200 and blue 56 to 72, all three at once.
            near += std::abs(qRed(pixel) - qRed(colour)) <= 8 && std::abs(qGreen(pixel) - qGreen(colour)) <= 8 &&
                    std::abs(qBlue(pixel) - qBlue(colour)) <= 8;
        }
    return double(near) / double(image.width() * image.height());
}

class HeadlessSwayTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running, so the tests below can take a
    // started session for granted. Each test has a fixture, and so a sway, of its own.
    void SetUp() override { ASSERT_EQ(sway.failure(), ""); }

    HeadlessSway sway{QSize(800, 480)};
};

TEST_F(HeadlessSwayTest, StartsWithTheOneOutputItWasAskedFor) {
    const std::vector<SwayOutput> outputs = sway.outputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].name, "WL-1");
    EXPECT_EQ(outputs[0].pixels, QSize(800, 480));
    EXPECT_EQ(outputs[0].logical, QSize(800, 480));
    EXPECT_EQ(outputs[0].scale, 1.0);
    EXPECT_TRUE(outputs[0].active);
}

TEST_F(HeadlessSwayTest, OutputsComeChangeAndGo) {
    const std::string added = sway.createOutput(QSize(640, 360));
    ASSERT_EQ(added, "WL-2");
    ASSERT_EQ(sway.outputs().size(), 2u);
    EXPECT_EQ(outputNamed(sway, added)->pixels, QSize(640, 360));

    // Scaling leaves the pixels alone and shrinks the logical size: 640x360 at scale 2 is 320x180.
    ASSERT_EQ(sway.setScale(added, 2.0), "");
    EXPECT_EQ(outputNamed(sway, added)->scale, 2.0);
    EXPECT_EQ(outputNamed(sway, added)->logical, QSize(320, 180));
    ASSERT_EQ(sway.setMode("WL-1", QSize(1024, 600)), "");
    EXPECT_EQ(outputNamed(sway, "WL-1")->pixels, QSize(1024, 600));

    ASSERT_EQ(sway.removeOutput(added), "");
    const std::vector<SwayOutput> left = sway.outputs();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "WL-1");
    EXPECT_NE(sway.removeOutput("WL-9"), "") << "an output that is not there cannot be removed";
}

TEST_F(HeadlessSwayTest, ScreenshotsAreAsBigAsTheirOutput) {
    const std::string added = sway.createOutput(QSize(320, 200));
    ASSERT_NE(added, "");
    EXPECT_EQ(sway.screenshot("WL-1").size(), QSize(800, 480));
    EXPECT_EQ(sway.screenshot(added).size(), QSize(320, 200));
    EXPECT_TRUE(sway.screenshot("WL-9").isNull());
}

TEST_F(HeadlessSwayTest, ThePicturesWindowCoversItsOutputWhenFullscreen) {
    // Twice the output's 800x480 each way, so the picture has the same proportions and is large
    // enough to cover it.
    ASSERT_EQ(sway.showPicture(sway.writePicture("green.png", QSize(1600, 960), kViewerColour)), "");
    ASSERT_EQ(sway.setPictureFullscreen(true), "");
    // Exactly 1.0 means that every one of the 384000 pixels matches; a single strip of bar or
    // border would fail it.
    EXPECT_TRUE(sway.showPixelForPixelUntil([&] { return shareOf(sway.screenshot("WL-1"), kViewerColour) == 1.0; }))
        << "share of the picture's colour: " << shareOf(sway.screenshot("WL-1"), kViewerColour);

    // A tile again: the title bar above it is sway's.
    ASSERT_EQ(sway.setPictureFullscreen(false), "");
    // Polled, as the window may still be changing when the call returns. Below 0.97, more than
    // 11520 of the 384000 pixels must differ, a little over 14 full rows.
    EXPECT_TRUE(pollUntil([&] { return shareOf(sway.screenshot("WL-1"), kViewerColour) < 0.97; }));
}

TEST_F(HeadlessSwayTest, KeysAreTyped) {
    EXPECT_EQ(sway.pressKey("Escape"), "");
    EXPECT_EQ(sway.pressKey("a"), "");
    EXPECT_NE(sway.pressKey("NoSuchKeyName"), "");
}

TEST_F(HeadlessSwayTest, ClientsSeeTheSessionAndNoOther) {
    // ${NAME-none} prints "none" only for an unset variable; one set to an empty string would
    // leave its field empty. The second line, "ipc", appears only if swaymsg got an answer.
    const Finished seen = sway.run({"sh", "-c",
                                    "echo \"$WAYLAND_DISPLAY|${DISPLAY-none}|${QT_QPA_PLATFORM-none}|$SWAYSOCK|"
                                    "$DBUS_SESSION_BUS_ADDRESS\"; swaymsg -t get_version >/dev/null && echo ipc"});
    ASSERT_EQ(seen.status, 0) << seen.error;
    std::istringstream lines(seen.output);
    std::string line;
    std::getline(lines, line);
    const std::string runtime = sway.session().runtimeFolder().string();
    EXPECT_EQ(line.substr(0, line.find('|')), "wayland-2") << line; // the host's is wayland-1
    EXPECT_NE(line.find("|none|none|" + runtime + "/sway.sock|unix:path="), std::string::npos) << line;
    // 10 is the length of "unix:path=", so what remains is the bare path of the socket.
    const std::string bus = line.substr(line.find("unix:path=") + 10);
    EXPECT_FALSE(std::filesystem::exists(bus)) << "a session bus at " << bus;
    std::getline(lines, line);
    EXPECT_EQ(line, "ipc") << "swaymsg reached no sway through SWAYSOCK";

    struct stat folder {};
    ASSERT_EQ(::stat(runtime.c_str(), &folder), 0);
    // The mask drops the file type from st_mode but keeps the set-id and sticky bits, so these
    // must be clear as well.
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, unprivilegedUser() ? unprivilegedUser()->uid : ::geteuid());
}

TEST(HeadlessSway, LeavesNoProcessBehind) {
    pid_t group = 0;
    // Declared outside the block so that its own destructor cannot be what ends the client before
    // the last count.
    std::unique_ptr<ChildProcess> client; // outlives the session, which ends it all the same
    {
        HeadlessSway sway;
        ASSERT_EQ(sway.failure(), "");
        ASSERT_EQ(sway.showPicture(sway.writePicture("green.png", QSize(16, 9), kViewerColour)), "");
        // Started without a shell in between, so the client adds exactly one process to the
        // group's count.
        client = sway.start({"sleep", "1000"});
        group = sway.session().processGroup();
        EXPECT_EQ(processesInGroup(group), 4) << "both sways, the viewer and the client";
    }
    // The session's destructor has run by now. The group's number was copied out beforehand, since
    // the object that held it is gone.
    EXPECT_EQ(processesInGroup(group), 0);
}

TEST(MissingProgram, NamesTheProgramAndItsPackage) {
    EXPECT_EQ(missingProgram({{"sh", "dash"}}), "");
    // sh is found and passed over, so the message has to come from the second pair.
    const std::string why = missingProgram({{"sh", "dash"}, {"ripple-no-such-program", "ripple-tools"}});
    EXPECT_NE(why.find("ripple-no-such-program"), std::string::npos) << why;
    EXPECT_NE(why.find("ripple-tools"), std::string::npos) << why;
}

} // namespace
} // namespace ripple::test
