// ripple-render's videos at the size they are made for: share's cap as
// x264 was given it (its note of its settings, which it writes into the
// stream) and as the file keeps to it, and --max-size's budget kept with
// every frame in step with the BMP frames of the same run. The refusals
// in one line are rows of RippleExportTest's tables.

#include "FrameComparison.h"
#include "MediaReader.h"
#include "RenderRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace ripple::test {
namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1; // the exit status, -1 for none
    std::string error;
};

Finished render(const std::vector<std::string>& args, Reading reading = Reading::Error) {
    ChildProcess child(renderWith(args), reading);
    const int status = child.wait();
    return {exitStatusOf(status), child.error()};
}

// The run over the program's own, deliberately noisy, backdrop into out.
Finished renderBackdrop(std::vector<std::string> args, const fs::path& out, Reading reading = Reading::Error) {
    return render(withBackdrop(std::move(args), out), reading);
}

// x264's note of the settings it encoded with, from the stream's first
// frame: "cabac=1 ref=2 ... vbv_maxrate=2370 ...".
std::string x264Settings(const fs::path& video) {
    const Bytes bytes = readBytes(video);
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t options = text.find("options: ", text.find("x264 - core"));
    if (options == std::string::npos) return "";
    return text.substr(options, text.find('\0', options) - options);
}

// A setting's number in x264's note, or nothing when the note has none.
std::optional<double> setting(const std::string& settings, const std::string& name) {
    std::smatch found;
    if (!std::regex_search(settings, found, std::regex(" " + name + "=([0-9.]+)"))) return std::nullopt;
    return std::stod(found[1]);
}

struct CappedRun {
    const char* name;
    std::vector<std::string> args;
    std::optional<double> capKbits; // nothing: led by quality alone
    double crf;
    int frames;
    friend void PrintTo(const CappedRun& c, std::ostream* os) { *os << c.name; }
};

class VideoCap : public testing::TestWithParam<CappedRun> {};

TEST_P(VideoCap, IsGivenToTheEncoderAndKeptByTheFile) {
    const CappedRun& c = GetParam();
    TempDir dir;
    const fs::path video = dir.path() / "ripple.mp4";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--frames", std::to_string(c.frames)});
    const Finished run = renderBackdrop(args, video);
    ASSERT_EQ(run.status, 0) << run.error;

    const std::string settings = x264Settings(video);
    ASSERT_NE(settings, "") << "x264 notes its settings in the stream";
    EXPECT_EQ(setting(settings, "crf"), c.crf) << settings;
    EXPECT_EQ(setting(settings, "vbv_maxrate"), c.capKbits) << settings;
    EXPECT_EQ(setting(settings, "vbv_bufsize"), c.capKbits) << "a second's worth: " << settings;
    if (!c.capKbits) return;
    // At the cap all through, with the decoder's buffer filled besides, and
    // the container's boxes and index: never more. This backdrop would make
    // several times as much at the same rate factor uncapped.
    const double seconds = c.frames / 60.0;
    const double most = *c.capKbits * 1000 * (seconds + 1) / 8 + 4096 + 16 * c.frames;
    EXPECT_LE(static_cast<double>(fs::file_size(video)), most);
    EXPECT_GE(static_cast<double>(fs::file_size(video)), most / 4) << "the cap is what holds it back";
}

INSTANTIATE_TEST_SUITE_P(Qualities, VideoCap,
                         testing::Values(
                             // 16 Mbit/s at 1920x1080, as much less as 640x480 has fewer pixels.
                             CappedRun{"Share640x480", {}, 2370, 20, 180},
                             CappedRun{"Draft640x480", {"--quality", "draft"}, 2370, 22, 180},
                             CappedRun{"Share1920x1080", {"--screen", "1920x1080"}, 16000, 20, 30},
                             CappedRun{"HighIsLedByQualityAlone", {"--quality", "high"}, std::nullopt, 16, 30}),
                         [](const testing::TestParamInfo<CappedRun>& param) { return std::string(param.param.name); });

TEST(VideoMaxSize, FitsTwoSecondsIn200kInTwoPassesWithEveryFrameInStep) {
    TempDir dir;
    const fs::path video = dir.path() / "fitted.mp4";
    const Finished fitted = renderBackdrop({"--seconds", "2", "--max-size", "200k"}, video);
    ASSERT_EQ(fitted.status, 0) << fitted.error;
    EXPECT_EQ(fitted.error, "");
    const Finished frames = renderBackdrop({"--seconds", "2"}, dir.path() / "frames");
    ASSERT_EQ(frames.status, 0) << frames.error;
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fitted.mp4", "frames"}))
        << "x264's statistics went with the run";

    EXPECT_LE(fs::file_size(video), 200'000u);
    EXPECT_GE(fs::file_size(video), 160'000u) << "the budget is spent, not thrown away";
    const std::string settings = x264Settings(video);
    EXPECT_NE(settings.find(" rc=2pass "), std::string::npos) << settings;
    EXPECT_LE(setting(settings, "bitrate").value_or(0), 200'000 * 8 / 2 / 1000.0) << settings;

    // The second pass had the very frames the first had, from the picture
    // as captured: each is nearer its own BMP frame than the next one.
    const MediaStream stream = readMedia(video);
    const std::vector<RgbPicture> expected = bmpFrames(dir.path() / "frames", 120);
    ASSERT_EQ(stream.frames.size(), expected.size());
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        EXPECT_GT(psnr(stream.frames[i], expected[i]), psnr(stream.frames[i], expected[i + 1])) << "frame " << i + 1;
    }
}

// A budget the quality's cap keeps within at its worst: the quality's own
// one pass, as the run without the budget makes it.
TEST(VideoMaxSize, ThatTheQualitysCapKeepsWithinIsMadeInTheQualitysOwnPass) {
    TempDir dir;
    for (const auto& [quality, crf] : {std::pair{"draft", 22.0}, std::pair{"share", 20.0}}) {
        SCOPED_TRACE(quality);
        const fs::path video = dir.path() / (std::string(quality) + ".mp4");
        const Finished fitted = renderBackdrop({"--seconds", "2", "--quality", quality, "--max-size", "1M"}, video);
        ASSERT_EQ(fitted.status, 0) << fitted.error;
        const std::string settings = x264Settings(video);
        EXPECT_NE(settings.find(" rc=crf "), std::string::npos) << settings;
        EXPECT_EQ(setting(settings, "crf"), crf) << settings;
        EXPECT_EQ(setting(settings, "vbv_maxrate"), 2370) << settings;
        EXPECT_LE(fs::file_size(video), 1'000'000u);
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"draft.mp4", "share.mp4"}));
}

TEST(VideoMaxSize, ForAFolderOfFramesIsRefusedInOneLineMakingNothing) {
    TempDir dir;
    const Finished run = renderBackdrop({"--frames", "3", "--max-size", "1M"}, dir.path() / "frames");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.error, "ripple-render: --max-size: only a .mp4 video is fitted to a size; --out " +
                             (dir.path() / "frames").string() + " is not one\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{});
}

TEST(VideoMaxSize, ProgressNamesEachPass) {
    TempDir dir;
    const Finished run =
        renderBackdrop({"--frames", "30", "--max-size", "40k"}, dir.path() / "fitted.mp4", Reading::ErrorOnTerminal);
    ASSERT_EQ(run.status, 0) << run.error;
    for (const char* pass : {"\rripple-render: pass 1, frame 30 of 30", "\rripple-render: pass 2, frame 30 of 30"})
        EXPECT_NE(run.error.find(pass), std::string::npos) << run.error;
}

// Stopped in its first pass, the run takes x264's statistics with it, and
// the video it had begun.
TEST(VideoMaxSize, InterruptedInTheFirstPassLeavesNothing) {
    TempDir dir;
    ChildProcess child(renderWith({"--frames", "1000000", "--max-size", "1G", "--out",
                                   (dir.path() / "fitted.mp4").string(), RIPPLE_BACKDROP_PATH}),
                       Reading::ErrorOnTerminal);
    ASSERT_TRUE(child.waitForError("pass 1, frame ")) << child.error();
    ASSERT_TRUE(child.waitForError(" left")) << child.error();
    EXPECT_NE(namesIn(dir.path()), std::vector<std::string>{}) << "the statistics' folder is there meanwhile";
    child.signal(SIGTERM);
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << child.error();
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{});
}

} // namespace
} // namespace ripple::test
