// The video writer's start, where FFmpeg's objects are made one after the
// other: whichever step fails, the failure names the file and nothing is left
// behind, neither on disk nor in memory (the sanitizer build's leak check
// sees what a failed start would keep).

#include "exporter/Mp4Writer.h"
#include "exporter/ExportQuality.h"
#include "platform/Failure.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace ripple::exporter {
namespace {

TEST(Mp4Writer, AStartTheEncoderRefusesLeavesNoFileAndNothingHeld) {
    const test::TempDir dir;
    const auto target = dir.path() / "empty.mp4";
    // No picture at all: the encoder refuses to open, after the muxer, the
    // stream, the frame and the packet have been made.
    try {
        Mp4Writer writer(target, 0, 0, videoEncoding(Quality::Draft, 0, 0));
        FAIL() << "a video of no pixels was begun";
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()).rfind(target.string() + ": cannot start the H.264 encoder", 0), 0u)
            << failure.what();
    }
    EXPECT_TRUE(test::namesIn(dir.path()).empty());
}

} // namespace
} // namespace ripple::exporter
