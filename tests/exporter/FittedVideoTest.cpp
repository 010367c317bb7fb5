// A video fitted to a size budget over frames the test makes: how many
// times the frames are asked for, what is left on disk however it ends,
// and that what is kept is within the budget and holds every frame.

#include "MediaReader.h"
#include "tests/support/TempDir.h"

#include "exporter/FittedVideo.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ripple::exporter {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;
constexpr std::int64_t kFrames = 120;

// Frames of palette indices: a sliding texture with fine detail (kind
// Detailed), a flat colour (Flat), or noise no encoder can shrink (Noise).
enum class Kind { Detailed, Flat, Noise };

class TestFrames {
public:
    // Each call writes kFrames frames; calls[i] says what the i-th writes.
    explicit TestFrames(std::vector<Kind> calls) : calls_(std::move(calls)), pixels_(kWidth * kHeight) {}

    void operator()(FrameSink& sink) {
        ASSERT_LT(made_, calls_.size()) << "the frames were asked for once more than expected";
        const Kind kind = calls_[made_++];
        std::uint32_t noise = 12345;
        for (std::int64_t frame = 0; frame < kFrames; ++frame) {
            for (std::int32_t y = 0; y < kHeight; ++y)
                for (std::int32_t x = 0; x < kWidth; ++x) {
                    noise = noise * 1664525u + 1013904223u;
                    const auto at = static_cast<std::size_t>(y * kWidth + x);
                    if (kind == Kind::Flat) pixels_[at] = 7;
                    if (kind == Kind::Noise) pixels_[at] = static_cast<std::uint8_t>(noise >> 24);
                    if (kind == Kind::Detailed) {
                        // Bands that slide a pixel a frame, with fresh grain in
                        // every frame, as a camera's.
                        pixels_[at] = static_cast<std::uint8_t>(16 + (x + frame) / 20 % 8 * 6 + (noise >> 30));
                    }
                }
            sink.write(FramePixels{kWidth, kHeight, kWidth, pixels_.data(), true});
        }
    }

    std::size_t made() const { return made_; }

private:
    std::vector<Kind> calls_;
    std::vector<std::uint8_t> pixels_;
    std::size_t made_ = 0;
};

TEST(FittedVideo, TwoPassesOverTheSameFramesKeepWithinTheBudgetLeavingOnlyTheVideo) {
    const test::TempDir dir;
    const fs::path target = dir.path() / "fitted.mp4";
    constexpr std::int64_t kBudget = 100'000; // well under what share's cap (592 kbit/s here) allows
    SizeBudget budget(kBudget, kWidth, kHeight, kFrames, Quality::Share);
    ASSERT_EQ(budget.encoding().pass, EncodingPass::Second);
    TestFrames frames({Kind::Detailed, Kind::Detailed});
    writeFittedVideo(target, kWidth, kHeight, budget, [&](FrameSink& sink) { frames(sink); });

    EXPECT_EQ(frames.made(), 2u) << "a first pass and a second";
    EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{"fitted.mp4"}) << "the statistics are gone";
    EXPECT_LE(fs::file_size(target), static_cast<std::uintmax_t>(kBudget));
    EXPECT_GE(fs::file_size(target), static_cast<std::uintmax_t>(kBudget * 8 / 10)) << "most of the budget is spent";
    const test::MediaStream stream = test::readMedia(target);
    EXPECT_EQ(stream.codec, "h264");
    EXPECT_EQ(stream.frames.size(), static_cast<std::size_t>(kFrames));
}

TEST(FittedVideo, TheQualitysOwnPassIsAllWhenItsCapKeepsWithinTheBudget) {
    const test::TempDir dir;
    const fs::path target = dir.path() / "fitted.mp4";
    SizeBudget budget(2'000'000, kWidth, kHeight, kFrames, Quality::Share);
    TestFrames frames({Kind::Detailed});
    writeFittedVideo(target, kWidth, kHeight, budget, [&](FrameSink& sink) { frames(sink); });
    EXPECT_EQ(frames.made(), 1u);
    EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{"fitted.mp4"});
}

// Frames that are not the ones the first pass saw: x264's plan is for flat
// frames, the second pass gets noise, and both tries come out far over.
TEST(FittedVideo, AVideoOverTheBudgetTwiceIsRefusedLeavingNothing) {
    const test::TempDir dir;
    SizeBudget budget(60'000, kWidth, kHeight, kFrames, Quality::Share);
    TestFrames frames({Kind::Flat, Kind::Noise, Kind::Noise});
    try {
        writeFittedVideo(dir.path() / "fitted.mp4", kWidth, kHeight, budget, [&](FrameSink& sink) { frames(sink); });
        FAIL() << "a video over the budget was kept";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("over the 60000 bytes asked twice"), std::string::npos)
            << failure.what();
    }
    EXPECT_EQ(frames.made(), 3u) << "a first pass, a second and one more try";
    EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{});
}

// A failure while the frames are made (an interruption, a full disk) in
// either pass leaves nothing either.
TEST(FittedVideo, AFailureInEitherPassLeavesNothing) {
    for (const std::size_t failing : {0u, 1u}) {
        SCOPED_TRACE(failing == 0 ? "first pass" : "second pass");
        const test::TempDir dir;
        SizeBudget budget(60'000, kWidth, kHeight, kFrames, Quality::Share);
        TestFrames frames({Kind::Detailed, Kind::Detailed});
        std::size_t call = 0;
        EXPECT_THROW(writeFittedVideo(dir.path() / "fitted.mp4", kWidth, kHeight, budget,
                                      [&](FrameSink& sink) {
                                          frames(sink);
                                          if (call++ == failing) throw Failure("interrupted");
                                      }),
                     Failure);
        EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{});
    }
}

} // namespace
} // namespace ripple::exporter
