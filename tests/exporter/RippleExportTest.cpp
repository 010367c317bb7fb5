// ripple-render's shareable files as a user gets them: an animated PNG read
// back by FFmpeg's APNG demuxer, a video by its MP4 demuxer and H.264
// decoder, each compared with the BMP frames of the same run; and what is
// left under the asked name when the target is bad, the disk fills half-way
// or the render is interrupted.

#include "FrameComparison.h"
#include "MediaReader.h"
#include "RenderRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace ripple::test {
namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;
    std::string error;
};

Finished runToEnd(const std::vector<std::string>& args, ChildOptions setup = {},
                  const std::string& program = RIPPLE_RENDER_PATH) {
    ChildProcess child(renderWith(args, std::move(setup), program));
    const int status = child.wait();
    return {status, child.error()};
}

// The same run twice: into file, then as BMP frames into folder; both must
// succeed, and say nothing when no one watches.
void renderFileAndFrames(const std::vector<std::string>& args, const fs::path& file, const fs::path& folder) {
    for (const fs::path& out : {file, folder}) {
        const Finished run = runToEnd(withBackdrop(args, out));
        ASSERT_EQ(exitStatusOf(run.status), 0) << out << ": " << run.error;
        EXPECT_EQ(run.error, "") << out << ": standard error is not a terminal: no progress";
    }
}

struct PngChunk {
    std::string type;
    Bytes data;
};

std::uint32_t be32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

std::vector<PngChunk> chunksOf(const Bytes& file) {
    std::vector<PngChunk> chunks;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = be32(file, at);
        const auto data = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
        chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4), data),
                          Bytes(data, data + static_cast<std::ptrdiff_t>(length))});
        at += 12 + length;
    }
    return chunks;
}

struct ApngRun {
    const char* name;
    std::vector<std::string> args;
    int frames;
    bool palette;
    friend void PrintTo(const ApngRun& c, std::ostream* os) { *os << c.name; }
};

class AnimatedPng : public testing::TestWithParam<ApngRun> {};

TEST_P(AnimatedPng, DecodedByAnotherReaderEqualsTheBmpFramesPixelForPixel) {
    const ApngRun& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--frames", std::to_string(c.frames)});
    ASSERT_NO_FATAL_FAILURE(renderFileAndFrames(args, dir.path() / "ripple.png", dir.path() / "frames"));

    const MediaStream stream = readMedia(dir.path() / "ripple.png");
    EXPECT_EQ(stream.codec, "apng");
    const std::vector<RgbPicture> expected = bmpFrames(dir.path() / "frames", c.frames);
    ASSERT_EQ(stream.frames.size(), expected.size());
    ASSERT_NE(expected.front(), expected.back()) << "the ripple moves pixels";
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(stream.frames[i] == expected[i]) << "frame " << i + 1;

    // What the demuxer does not report: the frame count and the loop in the
    // animation chunk, 1/60 s in every frame's control.
    const std::vector<PngChunk> chunks = chunksOf(readBytes(dir.path() / "ripple.png"));
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.front().data[9], c.palette ? 3 : 2) << "colour type: palette or RGB";
    EXPECT_EQ(chunks.back().type, "IEND");
    int controls = 0;
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == "acTL") {
            EXPECT_EQ(be32(chunk.data, 0), static_cast<std::uint32_t>(c.frames)) << "frames";
            EXPECT_EQ(be32(chunk.data, 4), 0u) << "plays: 0 is for ever";
        }
        if (chunk.type == "fcTL") {
            ++controls;
            EXPECT_EQ(chunk.data[20] << 8 | chunk.data[21], 1) << "delay numerator";
            EXPECT_EQ(chunk.data[22] << 8 | chunk.data[23], 60) << "delay denominator";
        }
        if (chunk.type == "PLTE") {
            EXPECT_TRUE(c.palette);
        }
    }
    EXPECT_EQ(controls, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AnimatedPng,
    testing::Values(ApngRun{"Palette640x480", {}, 6, true}, ApngRun{"PaletteOddSides", {"--size", "33x21"}, 4, true},
                    ApngRun{"ScreenEnlarged", {"--size", "160x120", "--screen", "642x360"}, 3, false},
                    ApngRun{"ScreenShrunk", {"--screen", "301x199"}, 3, false}),
    [](const testing::TestParamInfo<ApngRun>& param) { return std::string(param.param.name); });

// The top-level boxes of an MP4 file, in order.
std::vector<std::string> boxesOf(const Bytes& file) {
    std::vector<std::string> boxes;
    for (std::size_t at = 0; at + 8 <= file.size();) {
        std::uint64_t size = be32(file, at);
        if (size == 1) size = std::uint64_t{be32(file, at + 8)} << 32 | be32(file, at + 12);
        boxes.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (size < 8) break;
        at += size;
    }
    return boxes;
}

struct VideoRun {
    const char* name;
    std::vector<std::string> args;
    std::int32_t width;
    std::int32_t height;
    int frames;
    // The noisy backdrop, error-diffused, at 640x480: led by quality alone
    // (high) it keeps 20 dB; at the cap of share and draft (2.4 Mbit/s at
    // this size) 16 to 19, and a misplaced or wrong frame falls far lower.
    double leastPsnr;
    friend void PrintTo(const VideoRun& c, std::ostream* os) { *os << c.name; }
};

class Mp4Video : public testing::TestWithParam<VideoRun> {};

TEST_P(Mp4Video, HasTheAskedCodecSizeRateAndFramesNearTheSource) {
    const VideoRun& c = GetParam();
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(renderFileAndFrames(c.args, dir.path() / "ripple.mp4", dir.path() / "frames"));

    const MediaStream stream = readMedia(dir.path() / "ripple.mp4");
    EXPECT_EQ(stream.codec, "h264");
    EXPECT_EQ(stream.pixelFormat, "yuv420p");
    EXPECT_EQ(stream.width, c.width);
    EXPECT_EQ(stream.height, c.height);
    EXPECT_EQ(stream.rateNumerator, 60);
    EXPECT_EQ(stream.rateDenominator, 1);
    EXPECT_EQ(stream.colourSpace, "bt709");
    EXPECT_EQ(stream.colourRange, "tv");
    const std::vector<RgbPicture> expected = bmpFrames(dir.path() / "frames", c.frames);
    ASSERT_EQ(stream.frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(stream.frames[i].width, c.width);
        ASSERT_EQ(stream.frames[i].height, c.height);
        const double matched = psnr(stream.frames[i], expected[i]);
        EXPECT_GE(matched, c.leastPsnr) << "frame " << i + 1;
        // In step with the source: each frame is nearer its own than the next.
        if (i + 1 < expected.size()) {
            EXPECT_GT(matched, psnr(stream.frames[i], expected[i + 1])) << "frame " << i + 1;
        }
    }

    // +faststart: the index comes before the media data.
    const std::vector<std::string> boxes = boxesOf(readBytes(dir.path() / "ripple.mp4"));
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Mp4Video,
    testing::Values(VideoRun{"HalfASecond", {"--seconds", "0.5"}, 640, 480, 30, 15.0},
                    VideoRun{
                        "Screen", {"--size", "320x240", "--screen", "854x480", "--frames", "5"}, 854, 480, 5, 20.0},
                    VideoRun{"DraftQuality", {"--frames", "4", "--quality", "draft"}, 640, 480, 4, 15.0},
                    VideoRun{"HighQuality", {"--frames", "4", "--quality", "high"}, 640, 480, 4, 20.0}),
    [](const testing::TestParamInfo<VideoRun>& param) { return std::string(param.param.name); });

// The colours come back through BT.709 in the studio range, as the file is
// tagged: a flat picture of each primary, white, black and a grey survive
// the encoder nearly unchanged, and a wrong matrix or range would move them
// by tens of levels.
TEST(Mp4Video, FlatColoursComeBackAsTheyWereShown) {
    const Colour colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {153, 153, 153}};
    for (const Colour colour : colours) {
        SCOPED_TRACE(testing::Message() << "colour " << int{colour.r} << "," << int{colour.g} << "," << int{colour.b});
        TempDir dir;
        writeBytes(dir.path() / "flat.bmp", flatRgbBmp(64, 48, colour));
        const Finished run = runToEnd({"--size", "64x48", "--frames", "3", "--out", (dir.path() / "flat.mp4").string(),
                                       (dir.path() / "flat.bmp").string()});
        ASSERT_EQ(exitStatusOf(run.status), 0) << run.error;
        const MediaStream stream = readMedia(dir.path() / "flat.mp4");
        ASSERT_EQ(stream.frames.size(), 3u);
        int worst = 0;
        for (const RgbPicture& frame : stream.frames)
            for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
                const std::uint8_t shown[] = {colour.r, colour.g, colour.b};
                worst = std::max(worst, std::abs(int{frame.rgb[i]} - int{shown[i % 3]}));
            }
        EXPECT_LE(worst, 2);
    }
}

// A target the program must refuse, or that fails half-way.
enum class Place { Missing, DevFull, LinkToDevFull, Locked, Plain };

struct BadTarget {
    const char* name;
    Place place;
    const char* file;              // the target's name in its folder
    std::vector<std::string> args; // beside --out and the picture
    std::optional<long long> fileSizeLimit;
    const char* complaint;
    friend void PrintTo(const BadTarget& c, std::ostream* os) { *os << c.name; }
};

class RippleExportRefuses : public testing::TestWithParam<BadTarget> {};

TEST_P(RippleExportRefuses, WithOneLineAndStatusTwoLeavingTheAskedNameAsItWas) {
    const BadTarget& c = GetParam();
    TempDir dir;
    const Bytes old{'o', 'l', 'd'};
    fs::path folder = dir.path();
    fs::path out;
    ChildOptions setup;
    setup.fileSizeLimit = c.fileSizeLimit;
    std::string program = RIPPLE_RENDER_PATH;
    std::string picture = RIPPLE_BACKDROP_PATH;
    std::optional<TempDir> copies; // of the program and its picture, where nobody reaches them
    switch (c.place) {
    case Place::Missing: folder = dir.path() / "missing"; break;
    case Place::DevFull: out = "/dev/full"; break;
    case Place::LinkToDevFull: fs::create_symlink("/dev/full", dir.path() / c.file); break;
    case Place::Locked:
        // Not even root may write there: the child runs as nobody then.
        folder = dir.path() / "locked";
        fs::create_directory(folder);
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        setup.unprivileged = true;
        setup.workingDirectory = "/"; // the test's own folder may be closed to nobody
        if (const std::optional<UserIds> nobody = unprivilegedUser()) {
            // The build may lie below a folder that nobody cannot enter.
            copies.emplace();
            openToEveryone(copies->path());
            program = copyForEveryone(program, copies->path()).string();
            picture = copyForEveryone(picture, copies->path()).string();
            ASSERT_EQ(whyUnreachable(*nobody, program, X_OK), "");
            ASSERT_EQ(whyUnreachable(*nobody, picture, R_OK), "");
        }
        break;
    case Place::Plain: writeBytes(dir.path() / c.file, old); break;
    }
    if (out.empty()) out = folder / c.file;
    const std::vector<std::string> before = namesIn(dir.path());

    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", out.string(), picture});
    const Finished run = runToEnd(args, setup, program);
    EXPECT_EQ(exitStatusOf(run.status), 2);
    EXPECT_EQ(run.error.rfind("ripple-render: ", 0), 0u) << run.error;
    EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
    EXPECT_NE(run.error.find(c.complaint), std::string::npos) << run.error;

    EXPECT_EQ(namesIn(dir.path()), before) << "nothing made beside the target, nothing removed";
    if (c.place == Place::Plain) {
        EXPECT_EQ(readBytes(out), old) << "the old file stays whole";
    }
    if (c.place == Place::LinkToDevFull) {
        EXPECT_EQ(fs::read_symlink(out), "/dev/full");
    }
    if (c.place == Place::Locked) {
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RippleExportRefuses,
    testing::Values(
        BadTarget{"MissingFolder", Place::Missing, "ripple.mp4", {}, {}, "does not exist"},
        BadTarget{"UnknownFormat", Place::Plain, "ripple.gif", {}, {}, "cannot write .gif files"},
        BadTarget{"DevFull", Place::DevFull, "", {}, {}, "special file"},
        BadTarget{"LinkToDevFull", Place::LinkToDevFull, "ripple.png", {}, {}, "not a regular file"},
        BadTarget{"NoPermission", Place::Locked, "ripple.mp4", {}, {}, "Permission denied"},
        BadTarget{"VideoOfOddSides", Place::Plain, "ripple.mp4", {"--size", "33x20"}, {}, "even sides"},
        BadTarget{"VideoOfOddScreen", Place::Plain, "ripple.mp4", {"--screen", "641x480"}, {}, "even sides"},
        BadTarget{"VideoPastH264sLargestLevel",
                  Place::Plain,
                  "ripple.mp4",
                  {"--screen", "8192x4354"},
                  {},
                  "at most 139264 macroblocks"},
        BadTarget{"NoFrames", Place::Plain, "ripple.png", {"--frames", "0"}, {}, "at least one frame"},
        BadTarget{"PngFillsTheDiskHalfWay", Place::Plain, "ripple.png", {"--frames", "40"}, 400'000, "File too large"},
        BadTarget{
            "VideoFillsTheDiskHalfWay", Place::Plain, "ripple.mp4", {"--frames", "120"}, 400'000, "File too large"},
        BadTarget{"SizeTooSmallForTheLeastRate",
                  Place::Plain,
                  "ripple.mp4",
                  {"--seconds", "2", "--max-size", "10k"},
                  {},
                  "10000 bytes cannot hold 2.00 s of 640x480 video: it takes at least"},
        BadTarget{"SizeTheEncoderFindsTooSmall",
                  Place::Plain,
                  "ripple.mp4",
                  {"--size", "16x16", "--frames", "3", "--max-size", "5k"},
                  {},
                  "would not start its second pass"},
        BadTarget{"SizeForAnAnimatedPng", Place::Plain, "ripple.png", {"--max-size", "1M"}, {}, "only a .mp4 video"},
        BadTarget{"SizeInUnknownUnits", Place::Plain, "ripple.mp4", {"--max-size", "10MB"}, {}, "expected bytes"},
        BadTarget{"SizedVideoFillsTheDiskHalfWay",
                  Place::Plain,
                  "ripple.mp4",
                  {"--frames", "120", "--max-size", "2M"},
                  150'000,
                  "File too large"}),
    [](const testing::TestParamInfo<BadTarget>& param) { return std::string(param.param.name); });

// Under a limit on its address space the export succeeds at the largest
// frames each output allows, holding a few frames and never one per frame
// in flight; too small a limit is one line of ours, whatever the libraries
// would have said. AddressSanitizer reserves terabytes of address space, so
// there no such limit can hold.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

constexpr long long kMiB = 1024 * 1024;

struct MemoryRun {
    const char* name;
    const char* file;
    std::vector<std::string> args;
    long long limit; // bytes of address space
    bool succeeds;
    friend void PrintTo(const MemoryRun& c, std::ostream* os) { *os << c.name; }
};

class RippleExportMemory : public testing::TestWithParam<MemoryRun> {};

TEST_P(RippleExportMemory, StaysWithinItsBound) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    const MemoryRun& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", (dir.path() / c.file).string(), RIPPLE_BACKDROP_PATH});
    ChildOptions setup;
    setup.memoryLimit = c.limit;
    const Finished run = runToEnd(args, setup);
    if (c.succeeds) {
        EXPECT_EQ(exitStatusOf(run.status), 0) << run.error;
        EXPECT_EQ(run.error, "");
        EXPECT_TRUE(fs::exists(dir.path() / c.file));
        return;
    }
    EXPECT_EQ(exitStatusOf(run.status), 2) << run.error;
    EXPECT_EQ(run.error.rfind("ripple-render: ", 0), 0u) << run.error;
    EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{}) << "nothing left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, RippleExportMemory,
    testing::Values(
        // x264 once queued dozens of these frames: 8 GB at 7680x4320.
        MemoryRun{"LargestVideo", "v.mp4", {"--screen", "8192x4352", "--frames", "3"}, 4096 * kMiB, true},
        // Once three copies of a frame: the rows, the compressed frame, its chunk.
        MemoryRun{"LargestScreenAnimatedPng", "a.png", {"--screen", "8192x8192", "--frames", "2"}, 1024 * kMiB, true},
        // The ripple's own tables take most of it; the writer adds a row and a chunk.
        MemoryRun{"LargestSurfaceAnimatedPng",
                  "a.png",
                  {"--size", "16383x16383", "--frames", "1", "--quality", "draft"},
                  3072 * kMiB,
                  true},
        // Both passes: the first's encoder is gone before the second's starts.
        MemoryRun{"LargestVideoInTwoPasses",
                  "v.mp4",
                  {"--screen", "8192x4352", "--frames", "3", "--max-size", "10M"},
                  4096 * kMiB,
                  true},
        // Room for the frame, none for x264, which would say so itself.
        MemoryRun{"TooLittleForTheVideo", "v.mp4", {"--screen", "8192x4352", "--frames", "3"}, 1200 * kMiB, false}),
    [](const testing::TestParamInfo<MemoryRun>& param) { return std::string(param.param.name); });

// How the asked output leads to the picture the export reads.
enum class Route { SameName, SymbolicLink, HardLink };

struct OwnPicture {
    const char* name;
    const char* file;
    Route route;
    friend void PrintTo(const OwnPicture& c, std::ostream* os) { *os << c.name; }
};

class RippleExportOwnPicture : public testing::TestWithParam<OwnPicture> {};

TEST_P(RippleExportOwnPicture, IsRefusedInOneLineLeavingThePictureWhole) {
    const OwnPicture& c = GetParam();
    TempDir dir;
    // The picture is a file the exporter could write: an animation by name.
    const fs::path picture = dir.path() / c.file;
    fs::copy_file(RIPPLE_BACKDROP_PATH, picture);
    const Bytes before = readBytes(picture);
    fs::path out = picture;
    if (c.route == Route::SymbolicLink)
        fs::create_symlink(picture.filename(), out = dir.path() / ("link-" + std::string(c.file)));
    if (c.route == Route::HardLink) fs::create_hard_link(picture, out = dir.path() / ("hard-" + std::string(c.file)));
    const std::vector<std::string> names = namesIn(dir.path());

    const Finished run = runToEnd({"--frames", "2", "--out", out.string(), picture.string()});
    EXPECT_EQ(exitStatusOf(run.status), 2) << run.error;
    EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
    EXPECT_NE(run.error.find("is the picture to read"), std::string::npos) << run.error;
    EXPECT_EQ(readBytes(picture), before);
    EXPECT_EQ(namesIn(dir.path()), names);
}

INSTANTIATE_TEST_SUITE_P(Routes, RippleExportOwnPicture,
                         testing::Values(OwnPicture{"PngByItsName", "in.png", Route::SameName},
                                         OwnPicture{"PngThroughALink", "in.png", Route::SymbolicLink},
                                         OwnPicture{"PngThroughAHardLink", "in.png", Route::HardLink},
                                         OwnPicture{"VideoByItsName", "in.mp4", Route::SameName},
                                         OwnPicture{"VideoThroughALink", "in.mp4", Route::SymbolicLink}),
                         [](const testing::TestParamInfo<OwnPicture>& param) { return std::string(param.param.name); });

// A folder of frames may hold the picture; only a frame's own name may not
// lead to it.
TEST(RippleExportOwnPicture, FolderWhoseFrameIsThePictureIsRefusedBeforeAnyFrame) {
    for (const char* frame : {"frame-0000.bmp", "frame-0002.bmp"}) {
        SCOPED_TRACE(frame);
        TempDir dir;
        const fs::path folder = dir.path() / "frames";
        fs::create_directory(folder);
        fs::copy_file(RIPPLE_BACKDROP_PATH, folder / frame);
        fs::create_symlink(fs::path("frames") / frame, dir.path() / "link.bmp");
        const Bytes before = readBytes(folder / frame);
        for (const fs::path& picture : {folder / frame, dir.path() / "link.bmp"}) {
            const Finished run = runToEnd({"--frames", "3", "--out", folder.string(), picture.string()});
            EXPECT_EQ(exitStatusOf(run.status), 2) << run.error;
            EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
            EXPECT_NE(run.error.find("is the picture to read"), std::string::npos) << run.error;
            EXPECT_EQ(readBytes(folder / frame), before);
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{frame}) << "no frame written";
        }
    }
}

TEST(RippleExportOwnPicture, FolderHoldingThePictureUnderAnotherNameIsWritten) {
    TempDir dir;
    const fs::path folder = dir.path() / "frames";
    fs::create_directory(folder);
    // Named as a frame of a longer run: this one writes frame-0000.bmp only.
    for (const char* name : {"in.bmp", "frame-0001.bmp"}) fs::copy_file(RIPPLE_BACKDROP_PATH, folder / name);
    for (const char* name : {"in.bmp", "frame-0001.bmp"}) {
        const Finished run = runToEnd({"--frames", "0", "--out", folder.string(), (folder / name).string()});
        ASSERT_EQ(exitStatusOf(run.status), 0) << name << ": " << run.error;
        EXPECT_EQ(readBytes(folder / name), readBytes(RIPPLE_BACKDROP_PATH)) << name;
    }
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"frame-0000.bmp", "frame-0001.bmp", "in.bmp"}));
}

struct Interruption {
    const char* name;
    const char* file;
    int signal;
    bool replacing; // a file of that name was there before
    friend void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }
};

class RippleExportInterrupted : public testing::TestWithParam<Interruption> {};

TEST_P(RippleExportInterrupted, EndsByTheSignalLeavingNoFileUnderTheAskedName) {
    const Interruption& c = GetParam();
    TempDir dir;
    const fs::path out = dir.path() / c.file;
    const Bytes old{'o', 'l', 'd'};
    if (c.replacing) writeBytes(out, old);
    const std::vector<std::string> before = namesIn(dir.path());

    ChildOptions setup;
    setup.arguments = {RIPPLE_RENDER_PATH, "--frames", "1000000", "--out", out.string(), RIPPLE_BACKDROP_PATH};
    ChildProcess child(setup, Reading::ErrorOnTerminal);
    ASSERT_TRUE(child.waitForError(" left")) << child.error();
    EXPECT_NE(child.error().find("\rripple-render: frame "), std::string::npos) << child.error();
    EXPECT_NE(child.error().find(" of 1000000, "), std::string::npos) << child.error();
    EXPECT_NE(child.error().find(" frames/s, "), std::string::npos) << child.error();
    child.signal(c.signal);
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << child.error();
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_NE(child.error().find("interrupted"), std::string::npos) << child.error();
    // The progress line ended, then the one line that says why.
    EXPECT_EQ(std::count(child.error().begin(), child.error().end(), '\n'), 2) << child.error();

    EXPECT_EQ(namesIn(dir.path()), before) << "the partial file is gone";
    if (c.replacing) {
        EXPECT_EQ(readBytes(out), old) << "the old file stays whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, RippleExportInterrupted,
                         testing::Values(Interruption{"PngTerminated", "ripple.png", SIGTERM, false},
                                         Interruption{"PngInterrupted", "ripple.png", SIGINT, true},
                                         Interruption{"VideoTerminated", "ripple.mp4", SIGTERM, true},
                                         Interruption{"VideoInterrupted", "ripple.mp4", SIGINT, false},
                                         Interruption{"NameWithALineBreak", "rip\nple.png", SIGTERM, true}),
                         [](const testing::TestParamInfo<Interruption>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace ripple::test
