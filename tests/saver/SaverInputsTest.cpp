// The screen saver against what comes to it from outside, drawn in a foreign
// window: a preferences file that is no file, file and folder names with
// line breaks and bytes that are no UTF-8, a desktop grab that stalls, and
// the largest pictures the loader accepts.

#include "tests/saver/SaverTestPictures.h"
#include "tests/saver/XTestSupport.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace ripple::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

class SaverInputs : public ::testing::Test {
protected:
    TempDir home;
    XDisplay x;
    std::string log = (home.path() / "log").string();
    std::map<std::string, std::string> environment{
        {"HOME", home.path().string()}, {"XDG_RUNTIME_DIR", home.path().string()}, {"XSCREENSAVER_WINDOW", ""}};

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::istringstream text(readFile(log));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    // The lines of the log that hold text.
    std::vector<std::string> linesHolding(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : logLines())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
};

TEST_F(SaverInputs, APreferencesFileThatIsNoFileIsOneLineAndTheDefaults) {
    // A FIFO that nobody writes: opening it to read would wait for ever.
    const fs::path preferences = home.path() / ".xscreensaver";
    ASSERT_EQ(::mkfifo(preferences.c_str(), 0600), 0);
    const std::uint32_t window = x.createWindow(320, 240, kMagenta);
    Child hack({hackPath(), "--window-id", std::to_string(window)}, environment, log);
    // The packaged picture, rippling.
    ASSERT_TRUE(eventually([&] { return x.read(window).shareNear(kMagenta) < 0.01; })) << readFile(log);
    EXPECT_TRUE(animates(x, window));
    EXPECT_THAT(linesHolding(".xscreensaver"),
                ::testing::ElementsAre("ripple: " + preferences.string() + ": not a file; using the defaults"))
        << readFile(log);
}

TEST_F(SaverInputs, NamesWithLineBreaksOrNoUtf8StayOneLineEach) {
    // The image directory, its two broken pictures and the runtime folder
    // (whose wrong permissions Qt warns of) all have names no line may show raw.
    const fs::path pictures = home.path() / "pictures\xff";
    fs::create_directory(pictures);
    std::ofstream(pictures / "bad\nname.jpg") << "not a picture";
    std::ofstream(pictures / "\xfe bad.png") << "not a picture";
    std::ofstream(home.path() / ".xscreensaver") << "chooseRandomImages: True\nimageDirectory: ~/pictures\xff\n";
    const fs::path runtime = home.path() / "run\ntime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    environment["XDG_RUNTIME_DIR"] = runtime.string();
    writeStripes(home.path() / "stripes.bmp", {0, 255, 0}, {255, 255, 0});
    const std::uint32_t window = x.createWindow(320, 240, kMagenta);
    Child hack({hackPath(), "--window-id", std::to_string(window), "--picture", (home.path() / "stripes.bmp").string()},
               environment, log);

    // Both broken pictures tried, then the picture file.
    ASSERT_TRUE(eventually([&] {
        const Pixels p = x.read(window);
        return p.shareNear(kGreen) > 0.3 && p.shareNear(kYellow) > 0.3;
    })) << readFile(log);
    const std::string escapedPictures = home.path().string() + "/pictures\\xFF/";
    EXPECT_THAT(linesHolding("bad\\nname.jpg"),
                ::testing::ElementsAre("ripple: skipping a picture: " + escapedPictures +
                                       "bad\\nname.jpg: not a picture (neither BMP, PNG, JPEG nor GIF)"));
    EXPECT_THAT(linesHolding("\\xFE bad.png"),
                ::testing::ElementsAre("ripple: skipping a picture: " + escapedPictures +
                                       "\\xFE bad.png: not a picture (neither BMP, PNG, JPEG nor GIF)"));
    // Qt's own warning, in the program's words.
    const std::vector<std::string> qtWarning = linesHolding("run\\ntime");
    ASSERT_EQ(qtWarning.size(), 1u) << readFile(log);
    EXPECT_THAT(qtWarning[0], ::testing::StartsWith("ripple: QStandardPaths: "));
    // Nothing of the names left raw: no broken-off line, no stray byte.
    const std::string said = readFile(log);
    EXPECT_EQ(linesStartingWith(said, "name.jpg"), 0) << said;
    EXPECT_EQ(linesStartingWith(said, "time"), 0) << said;
    EXPECT_EQ(said.find_first_of("\xfe\xff"), std::string::npos) << said;
}

// A stand-in for the daemon's xscreensaver-getimage, first on the saver's
// PATH: it stalls until the test lets it go, then fails or hands over to the
// real program, as the test says.
class StalledGrab {
public:
    explicit StalledGrab(const fs::path& folder) : folder_(folder) {
        fs::create_directory(folder_);
        if (::mkfifo((folder_ / "go").c_str(), 0600) != 0) ADD_FAILURE() << "cannot make the FIFO";
        const fs::path program = folder_ / "xscreensaver-getimage";
        std::ofstream(program) << "#!/bin/sh\n"
                               << "echo $$ > '" << (folder_ / "pid").string() << "'\n"
                               << "read go < '" << (folder_ / "go").string() << "'\n"
                               << "if [ \"$go\" = grab ]; then exec /usr/libexec/xscreensaver/xscreensaver-getimage "
                                  "\"$@\"; fi\n"
                               << "exit 1\n";
        fs::permissions(program, fs::perms::owner_all);
    }

    std::string path() const { return folder_.string() + ":" + std::getenv("PATH"); }

    // The stand-in's process, once it has started.
    std::optional<pid_t> pid() const {
        pid_t pid = 0;
        std::ifstream(folder_ / "pid") >> pid;
        return pid > 0 ? std::optional(pid) : std::nullopt;
    }

    // Running, not ended (a zombie has ended).
    bool stalls() const {
        const auto p = pid();
        if (!p) return false;
        std::ifstream stat("/proc/" + std::to_string(*p) + "/stat");
        std::string pidField, name, state;
        return static_cast<bool>(stat >> pidField >> name >> state) && state != "Z";
    }

    // Tells the stand-in, which waits in the open of the FIFO, what to do:
    // "grab" or "fail". With nobody waiting there, the open fails at once.
    void release(const std::string& word) const {
        const int fifo = ::open((folder_ / "go").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fifo < 0) {
            ADD_FAILURE() << "the stand-in no longer waits to be let go";
            return;
        }
        const std::string line = word + "\n";
        EXPECT_EQ(::write(fifo, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(fifo);
    }

private:
    fs::path folder_;
};

TEST_F(SaverInputs, TheRippleRunsWhileTheDesktopGrabStallsAndTheGrabTakesOver) {
    x.paintRootStripes(kGreen, kYellow, 40);
    std::ofstream(home.path() / ".xscreensaver") << "grabDesktopImages: True\n";
    for (const std::string outcome : {"fail", "grab"}) {
        SCOPED_TRACE(outcome);
        const StalledGrab grab(home.path() / ("bin-" + outcome));
        environment["PATH"] = grab.path();
        const std::uint32_t window = x.createWindow(320, 240, kMagenta);
        Child hack({hackPath(), "--window-id", std::to_string(window)}, environment, log);

        ASSERT_TRUE(eventually([&] { return grab.pid().has_value(); })) << readFile(log);
        // The packaged picture ripples while the grab has not finished.
        ASSERT_TRUE(eventually([&] { return x.read(window).shareNear(kMagenta) < 0.01; })) << readFile(log);
        EXPECT_TRUE(animates(x, window));
        EXPECT_TRUE(grab.stalls()) << readFile(log);

        grab.release(outcome);
        if (outcome == "fail") {
            ASSERT_TRUE(eventually([&] { return !linesHolding("xscreensaver-getimage failed").empty(); }))
                << readFile(log);
            EXPECT_THAT(linesHolding("xscreensaver-getimage"),
                        ::testing::ElementsAre("ripple: skipping a picture: xscreensaver-getimage failed (status 1)"));
            EXPECT_TRUE(animates(x, window));
        } else {
            EXPECT_TRUE(eventually([&] {
                const Pixels p = x.read(window);
                return p.shareNear(kGreen, 40) > 0.25 && p.shareNear(kYellow, 40) > 0.25;
            })) << readFile(log);
            EXPECT_TRUE(animates(x, window));
        }
        x.destroy(window);
        ASSERT_TRUE(hack.waitForEnd(60s));
    }
}

// A side x side BMP of bitCount 24 or 32 bits, its left half red and its
// right half blue, written a row at a time.
void writeLargeBmp(const fs::path& path, std::uint32_t side, std::uint16_t bitCount) {
    const std::uint32_t rowBytes = (side * bitCount / 8 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * side;
    std::string header;
    const auto le = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) header.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    header += "BM";
    le(54 + pixelBytes, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(side, 4);
    le(side, 4);
    le(1, 2);
    le(bitCount, 2);
    le(0, 4);
    le(pixelBytes, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    std::string row(rowBytes, '\0');
    const std::size_t pixelSize = bitCount / 8u;
    for (std::uint32_t x = 0; x < side; ++x) {
        const bool left = x < side / 2;
        row[x * pixelSize] = left ? '\0' : '\xff';     // blue
        row[x * pixelSize + 2] = left ? '\xff' : '\0'; // red
    }
    std::ofstream out(path, std::ios::binary);
    out << header;
    for (std::uint32_t y = 0; y < side; ++y) out << row;
}

// The peak of the process's resident memory so far.
std::int64_t peakResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string name; status >> name;) {
        if (name == "VmHWM:") {
            std::int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return -1;
}

TEST_F(SaverInputs, TheLargestPicturesTakeLessThan512MiB) {
    // 8192 x 8192 is the largest square the loader's checks accept (256 MiB
    // once decoded); at 32 bits its file is the largest, at 24 bits the
    // decoded picture outgrows its file.
    for (const std::uint16_t bitCount : {std::uint16_t{32}, std::uint16_t{24}}) {
        SCOPED_TRACE(bitCount);
        const fs::path picture = home.path() / "large.bmp";
        writeLargeBmp(picture, 8192, bitCount);
        const std::uint32_t window = x.createWindow(320, 240, kMagenta);
        Child hack({hackPath(), "--window-id", std::to_string(window), "--picture", picture.string()}, environment,
                   log);
        ASSERT_TRUE(eventually([&] {
            const Pixels p = x.read(window);
            return p.shareNear(kRed) > 0.4 && p.shareNear(kBlue) > 0.4;
        })) << readFile(log);
        EXPECT_LT(peakResidentBytes(hack.pid()), std::int64_t{512} << 20);
        x.destroy(window);
        ASSERT_TRUE(hack.waitForEnd(60s));
        fs::remove(picture);
    }
}

} // namespace
} // namespace ripple::test
