// ripple-render as a user runs it: a process with arguments, files in a
// directory, an exit status and standard error.

#include "RenderRun.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include "platform/BmpWriter.h"
#include "platform/DefaultPalette.h"
#include "platform/MemorySurface.h"
#include "ripple/RippleUnit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace ripple::test {
namespace {

namespace fs = std::filesystem;

// What one finished run of the program left behind. The status starts at -1, which is neither the
// 0 nor the 2 the tests look for, and the two streams stay apart so that a test can ask for one of
// them to be empty.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Waits for the child before taking its text, so the result describes a run that is over. The raw
// wait status goes through exitStatusOf first; the tests compare exit codes, not the value wait()
// gives.
Outcome run(const std::vector<std::string>& args) {
    ChildProcess child(renderWith(args), Reading::OutputAndError);
    const int status = child.wait();
    return {exitStatusOf(status), child.output(), child.error()};
}

// Every byte different from its neighbours, so that any wrong shift shows.
IndexedPicture patterned(std::int32_t width, std::int32_t height) {
    // Pixels are stored row by row without padding, each the low eight bits of x * 7 + y * 31. A
    // step right adds 7 and a step down adds 31, both modulo 256: x = 40, y = 0 gives 280, stored
    // as 24.
    IndexedPicture picture{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) picture.pixels.push_back(static_cast<std::uint8_t>(x * 7 + y * 31));
    return picture;
}

// Takes its own copy because the grid is laid over the picture's buffer, which has to live until
// the encoding is done. The width is passed twice since the rows lie end to end, so it is also the
// distance between them.
Bytes bmpOf(IndexedPicture picture) {
    const ByteGrid grid(picture.pixels.data(), picture.width, picture.width, picture.height);
    return encodeIndexedBmp(grid, defaultPalette());
}

// The same picture with its rows stored top-down (negative height).
Bytes topDownBmpOf(const IndexedPicture& picture) {
    BmpPicture file;
    file.width = picture.width;
    file.height = -picture.height;
    file.bitCount = 8;
    file.palette.assign(defaultPalette().begin(), defaultPalette().end());
    const auto width = static_cast<std::size_t>(picture.width);
    // Rows go in from the top of the picture downwards, matching the negative height set above;
    // changing one without the other would turn the picture upside down.
    for (std::size_t row = 0; row < static_cast<std::size_t>(picture.height); ++row) {
        const auto start = picture.pixels.begin() + static_cast<std::ptrdiff_t>(row * width);
        file.pixels.insert(file.pixels.end(), start, start + static_cast<std::ptrdiff_t>(width));
        // BMP rows fill a multiple of four bytes, so each row gets zeros up to the stride. For a
        // width of 33 the stride is 36 and three bytes are added; for a width of 16 none are.
        file.pixels.resize(file.pixels.size() + bmpRowStride(picture.width) - width, 0);
    }
    return encodeBmp(file);
}

// The frames a ripple unit makes from the picture, starting at phase.
std::vector<IndexedPicture> expectedFrames(const IndexedPicture& input, std::int64_t phase, int frames) {
    // Runs the ripple in the test's own process to get the pictures the program should write.
    // Pixels are copied in and out row by row because the surface's pitch may be larger than the
    // picture's width.
    auto memory = std::make_shared<MemorySurface>(input.width, input.height, 8);
    for (std::int32_t y = 0; y < input.height; ++y)
        std::copy_n(input.pixels.begin() + y * input.width, input.width, memory->bits() + y * memory->pitch());
    // Declared before the unit, whose callback holds a reference to it, so that it outlives the
    // unit. The callback setting it during the frames fails the test.
    bool ended = false;
    RippleUnit unit([&ended] { ended = true; });
    SurfacePtr surface = memory;
    float frequency = 0.3f;
    RECT area{0, 0, input.width, input.height};
    unit.InitWave(frequency, surface, area);
    // Set before the first ProcessMemory, so that the first frame is already made at this phase.
    unit.setPhase(phase);
    std::vector<IndexedPicture> out;
    for (int i = 0; i < frames; ++i) {
        // Every pass works on the same surface, so a frame has to be copied out before the next
        // call changes it. The input itself is not in the result: element 0 is the picture after
        // one pass, which the program writes as frame-0001.bmp.
        unit.ProcessMemory(surface, area);
        EXPECT_FALSE(ended);
        IndexedPicture frame{input.width, input.height, {}};
        for (std::int32_t y = 0; y < input.height; ++y)
            frame.pixels.insert(frame.pixels.end(), memory->bits() + y * memory->pitch(),
                                memory->bits() + y * memory->pitch() + input.width);
        out.push_back(std::move(frame));
    }
    return out;
}

// One run that must succeed. GoogleTest finds PrintTo through the type and uses it to show the
// parameter in its messages, in place of a dump of the bytes.
struct GoodRun {
    std::int32_t width;
    std::int32_t height;
    std::int64_t phase;
    bool topDown;
    friend void PrintTo(const GoodRun& c, std::ostream* os) {
        *os << c.width << "x" << c.height << " phase " << c.phase << (c.topDown ? " top-down" : "");
    }
};

class RippleRenderFrames : public testing::TestWithParam<GoodRun> {};

TEST_P(RippleRenderFrames, WritesTheCapturedPictureThenEachFrameOfTheRipple) {
    const GoodRun c = GetParam();
    TempDir dir;
    const IndexedPicture input = patterned(c.width, c.height);
    writeBytes(dir.path() / "in.bmp", c.topDown ? topDownBmpOf(input) : bmpOf(input));
    // Neither "new" nor "frames" exists yet, so the run succeeds only if the program makes the
    // missing parent folder as well.
    const fs::path out = dir.path() / "new" / "frames";

    // Three frames are asked for and four files expected, since the captured picture is written as
    // frame 0 in front of them.
    const Outcome outcome =
        run({"--size", std::to_string(c.width) + "x" + std::to_string(c.height), "--frames", "3", "--phase",
             std::to_string(c.phase), "--out", out.string(), (dir.path() / "in.bmp").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, ""); // stderr is not a terminal: no progress
    ASSERT_EQ(namesIn(out),
              (std::vector<std::string>{"frame-0000.bmp", "frame-0001.bmp", "frame-0002.bmp", "frame-0003.bmp"}));

    const Bytes first = readBytes(out / "frame-0000.bmp");
    const Bytes reference = bmpOf(input);
    // 1078 is 14 bytes of file header, 40 of info header and 256 colours of 4 bytes each. The
    // reference is the bottom-up file even when the input was top-down, so the program must write
    // its own headers and not pass on the input's.
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 1078, reference.begin()))
        << "the headers and the colour table (the default palette) are the writer's";
    EXPECT_EQ(decodeIndexedBmp(first), input);
    const std::vector<IndexedPicture> expected = expectedFrames(input, c.phase, 3);
    // Without a visible change, the comparisons below would also accept a program that wrote the
    // captured picture again and again.
    ASSERT_NE(expected[0], input) << "the ripple moves pixels";
    // File numbers run one ahead of the vector: frame-0001.bmp is compared with expected[0].
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(decodeIndexedBmp(readBytes(out / ("frame-000" + std::to_string(i) + ".bmp"))),
                  expected[static_cast<std::size_t>(i - 1)])
            << "frame " << i;
}

// The last two phases are the ends of the 64-bit range. The lowest is written as a subtraction
// because 9223372036854775808 does not fit a signed 64-bit literal, and the minus sign would be
// applied only afterwards.
INSTANTIATE_TEST_SUITE_P(Runs, RippleRenderFrames,
                         testing::Values(GoodRun{640, 480, 0, false}, GoodRun{64, 48, 0, false},
                                         GoodRun{18, 16, 40000, false}, // rows padded; phase past 16 bits
                                         GoodRun{33, 20, -9223372036854775807 - 1, true},
                                         GoodRun{16, 17, 9223372036854775807, false}));

// Also covers the --name=value spelling, and a run without --size on a 640x480 picture.
TEST(RippleRender, ZeroFramesWritesOnlyTheCapturedPicture) {
    TempDir dir;
    writeBytes(dir.path() / "in.bmp", bmpOf(patterned(640, 480)));
    const Outcome outcome =
        run({"--frames=0", "--out=" + (dir.path() / "f").string(), (dir.path() / "in.bmp").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(namesIn(dir.path() / "f"), std::vector<std::string>{"frame-0000.bmp"});
}

// With the captured picture there are 10001 files, numbered 0 to 10000. The last number needs five
// digits, so every name gets five; equal widths keep the order by name the same as the order by
// number. The smallest size allowed keeps so many frames cheap.
TEST(RippleRender, MoreThan9999FramesGetLongerNames) {
    TempDir dir;
    writeBytes(dir.path() / "in.bmp", bmpOf(patterned(16, 16)));
    const fs::path out = dir.path() / "f";
    const Outcome outcome =
        run({"--size", "16x16", "--frames", "10000", "--out", out.string(), (dir.path() / "in.bmp").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> names = namesIn(out);
    ASSERT_EQ(names.size(), 10001u);
    EXPECT_EQ(names.front(), "frame-00000.bmp");
    EXPECT_EQ(names.back(), "frame-10000.bmp");
}

TEST(RippleRender, HelpGoesToStandardOutput) {
    const Outcome outcome = run({"--help"});
    EXPECT_EQ(outcome.status, 0);
    // rfind with position 0 can match only at the very start, so this checks a prefix. The tests
    // of standard error below use the same form.
    EXPECT_EQ(outcome.out.rfind("usage: ripple-render", 0), 0u) << outcome.out;
    EXPECT_NE(outcome.out.find("1000000"), std::string::npos) << "the frame cap is stated";
    EXPECT_EQ(outcome.err, "");
}

TEST(RippleRender, HelpThatCannotBeWrittenIsAFailure) {
    ChildOptions options = renderWith({"--help"});
    // Opening /dev/full works, but each write to it fails as if the disk were full, so the program
    // meets the error only when it prints. The descriptor stays the test's own and is closed after
    // the child has ended.
    options.output = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(options.output, 0);
    ChildProcess child(options);
    const int status = child.wait();
    ::close(options.output);
    EXPECT_EQ(exitStatusOf(status), 2) << child.error();
    EXPECT_EQ(child.error().rfind("ripple-render: ", 0), 0u) << child.error();
}

// The program's picture loader reads the input: other depths are converted
// to the default palette, other sizes fitted to --size.
TEST(RippleRender, TwentyFourBitPictureIsConvertedToThePalette) {
    TempDir dir;
    writeBytes(dir.path() / "in.bmp", flatRgbBmp(40, 30, {255, 0, 0}));
    const fs::path out = dir.path() / "f";
    const Outcome outcome =
        run({"--size", "40x30", "--frames", "0", "--out", out.string(), (dir.path() / "in.bmp").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const IndexedPicture first = decodeIndexedBmp(readBytes(out / "frame-0000.bmp"));
    // The expected index is looked up in the palette, not written as a number, so the test still
    // holds if the palette's order changes.
    const std::uint8_t red = nearestPaletteIndex({255, 0, 0});
    EXPECT_EQ(first, (IndexedPicture{40, 30, Bytes(40 * 30, red)}));
}

// From 32x32 to 48x24 the picture has to grow in one direction and shrink in the other. Only the
// sizes are checked, on the captured picture and on a rippled frame; the fitted pixels are not
// compared.
TEST(RippleRender, PictureOfAnotherSizeIsFitted) {
    TempDir dir;
    writeBytes(dir.path() / "in.bmp", bmpOf(patterned(32, 32)));
    const fs::path out = dir.path() / "f";
    const Outcome outcome =
        run({"--size", "48x24", "--frames", "1", "--out", out.string(), (dir.path() / "in.bmp").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const char* name : {"frame-0000.bmp", "frame-0001.bmp"}) {
        const IndexedPicture frame = decodeIndexedBmp(readBytes(out / name));
        EXPECT_EQ(frame.width, 48) << name;
        EXPECT_EQ(frame.height, 24) << name;
    }
}

// How a bad picture file is made from a good 32x32 one.
enum class Picture { Good, None, Text, Truncated, HeaderOnly, Bits24, RunLength, HugeHeader, PixelsPastEnd, TinyInfo };

// Starts from a good file of 2102 bytes, 1078 of headers and palette and 1024 of pixels, and
// spoils one thing, so that a refusal can be put down to that alone. None yields the good bytes
// too, but the test does not write them to disk.
Bytes pictureBytes(Picture kind) {
    Bytes file = bmpOf(patterned(32, 32));
    switch (kind) {
    case Picture::Good:
    case Picture::None: break;
    case Picture::Text: file = Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; break;
    // Only the last pixel byte goes; headers and palette remain whole.
    case Picture::Truncated: file.resize(file.size() - 1); break;
    // Cuts inside the info header, short of the 54 bytes both headers take.
    case Picture::HeaderOnly: file.resize(30); break;
    // The pixels stay as they are but now count as three bytes each: 32 * 3 * 32 = 3072 bytes
    // needed where 1024 are present, the numbers the complaint must give.
    case Picture::Bits24: put16(file, field::kBitCount, 24); break;
    // Compression 1 is 8-bit run-length coding, so the plain pixel bytes are now read as runs.
    case Picture::RunLength: put32(file, field::kCompression, 1); break;
    case Picture::HugeHeader: put32(file, field::kInfoSize, 0xFFFFFFF0u); break;
    case Picture::PixelsPastEnd: put32(file, field::kPixelOffset, 0xFFFFFFFFu); break;
    // 12 is the size of the old core header, which has 16-bit width and height. The 32-bit width
    // of 32 is then read as width 32 followed by height 0, hence the complaint that the height is
    // zero.
    case Picture::TinyInfo: put32(file, field::kInfoSize, 12); break;
    }
    return file;
}

// One run that must be refused. The arguments follow the test's own --size and --out, so a row
// that gives either again is testing the second one.
struct BadRun {
    const char* name;
    std::vector<std::string> args; // "PIC" stands for the picture's path
    Picture picture;
    const char* complaint; // part of the one line on stderr
    friend void PrintTo(const BadRun& c, std::ostream* os) { *os << c.name; }
};

class RippleRenderRefuses : public testing::TestWithParam<BadRun> {};

TEST_P(RippleRenderRefuses, WithOneLineAndStatusTwoAndNoFrames) {
    const BadRun& c = GetParam();
    TempDir dir;
    const fs::path picture = dir.path() / "in.bmp";
    const fs::path out = dir.path() / "out";
    if (c.picture != Picture::None) writeBytes(picture, pictureBytes(c.picture));
    std::vector<std::string> args{"--size", "32x32", "--out", out.string()};
    // Only an argument that is exactly "PIC" is replaced; one that merely contains it is passed on
    // unchanged.
    for (const std::string& arg : c.args) args.push_back(arg == "PIC" ? picture.string() : arg);

    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err.rfind("ripple-render: ", 0), 0u) << outcome.err;
    // One newline together with the prefix above means a single line of complaint, with no second
    // message or usage text after it.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(c.complaint), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    // Searches the whole temporary folder and not just out, which may not exist after a refusal.
    // Walking a missing folder would throw, and a frame written to a wrong place would go unseen.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("frame-"), std::string::npos) << entry.path();
}

// Several rows sit just past a limit: 15 and 16384 for the size, 1000001 frames, and a phase one
// above the largest 64-bit value. 16667 seconds is over the frame cap at 60 frames a second, being
// 1000020 frames, while 16666 would be 999960. The row names become test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Invocations, RippleRenderRefuses,
    testing::Values(
        BadRun{"UnknownOption", {"--bogus", "PIC"}, Picture::Good, "unknown option --bogus"},
        BadRun{"SizeTooSmall",
               {"--size", "15x16", "PIC"},
               Picture::Good,
               "--size: expected WxH with W and H from 16 to 16383, got 15x16"},
        BadRun{"SizeTooLarge", {"--size", "16x16384", "PIC"}, Picture::Good, "got 16x16384"},
        BadRun{"SizeNotANumber", {"--size", "abc", "PIC"}, Picture::Good, "--size"},
        BadRun{"SizeTrailing", {"--size=32x32x", "PIC"}, Picture::Good, "--size"},
        BadRun{"SizeMissing", {"PIC", "--size"}, Picture::Good, "--size: missing value"},
        BadRun{"FramesNegative", {"--frames", "-1", "PIC"}, Picture::Good, "--frames"},
        BadRun{"FramesOverCap", {"--frames", "1000001", "PIC"}, Picture::Good, "--frames"},
        BadRun{"FramesFraction", {"--frames", "1.5", "PIC"}, Picture::Good, "--frames"},
        BadRun{"PhaseTooLarge", {"--phase", "9223372036854775808", "PIC"}, Picture::Good, "--phase"},
        BadRun{"PhaseNotANumber", {"--phase", "+1", "PIC"}, Picture::Good, "--phase"},
        BadRun{"NoPicture", {}, Picture::Good, "missing PICTURE.bmp"},
        BadRun{"TwoPictures", {"PIC", "PIC"}, Picture::Good, "one picture"},
        BadRun{"PictureMissing", {"PIC"}, Picture::None, "in.bmp: no such file"},
        BadRun{"NotAPicture", {"PIC"}, Picture::Text, "not a picture"},
        BadRun{"Truncated", {"PIC"}, Picture::Truncated, "truncated"},
        BadRun{"HeaderOnly", {"PIC"}, Picture::HeaderOnly, "file is truncated (headers need 54 bytes"},
        BadRun{"TwentyFourBitsTooFewPixels", {"PIC"}, Picture::Bits24, "pixel data needs 3072 bytes, 1024 present"},
        BadRun{"PixelsAreNoRunLengthStream", {"PIC"}, Picture::RunLength, "run-length run of"},
        BadRun{"HugeHeader", {"PIC"}, Picture::HugeHeader, "unsupported header size 4294967280"},
        BadRun{"PixelsPastEnd", {"PIC"}, Picture::PixelsPastEnd, "bogus pixel offset 4294967295"},
        BadRun{"NewHeaderReadAsOld", {"PIC"}, Picture::TinyInfo, "height is zero"},
        BadRun{"OutIsAFile", {"--out", "PIC", "PIC"}, Picture::Good, "--out"},
        BadRun{"FramesAndSeconds",
               {"--frames", "5", "--seconds", "1", "PIC"},
               Picture::Good,
               "--frames and --seconds both give the length"},
        BadRun{"SecondsNegative", {"--seconds", "-1", "PIC"}, Picture::Good, "--seconds"},
        BadRun{"SecondsNotANumber", {"--seconds", "1s", "PIC"}, Picture::Good, "--seconds"},
        BadRun{"SecondsOverCap", {"--seconds", "16667", "PIC"}, Picture::Good, "--seconds"},
        BadRun{"ScreenTooLarge", {"--screen", "8194x100", "PIC"}, Picture::Good, "from 16 to 8192"},
        BadRun{"QualityUnknown",
               {"--quality", "best", "PIC"},
               Picture::Good,
               "--quality: expected draft, share or high, got best"}),
    [](const testing::TestParamInfo<BadRun>& param) { return std::string(param.param.name); });

// Names that would break a line or upset a terminal: each refusal that
// names one is still one line, every such byte written as an escape.
const char* const kAwkwardNames[] = {"no\nsuch",
                                     "two\r\nbreaks",
                                     "tab\there",
                                     "esc\x1B[31mred",
                                     "bell\x07",
                                     "\xFF\xFE"
                                     "bytes",
                                     "cut\xC3",
                                     "bad\xC3(pair",
                                     "lone\x80",
                                     "c1\xC2\x9B",
                                     "surrogate\xED\xA0\x80",
                                     "overlong\xC0\xAF"};

// What becomes of the name: "NAME" in an argument stands for it.
struct AwkwardRun {
    const char* name;
    std::vector<std::string> args; // the picture is in.bmp in the test's folder unless an argument names one
    const char* made;              // a file of this name (NAME replaced) is made from in.bmp first, or nothing
    friend void PrintTo(const AwkwardRun& c, std::ostream* os) { *os << c.name; }
};

class RippleRenderAwkwardNames : public testing::TestWithParam<AwkwardRun> {};

TEST_P(RippleRenderAwkwardNames, AreRefusedInOnePrintableLine) {
    const AwkwardRun& c = GetParam();
    // Every row is run with every name, each time in a fresh folder so that nothing made for one
    // name is there for the next. The names mix control characters, malformed UTF-8 and C2 9B,
    // which is well-formed but encodes a control character.
    for (const char* awkward : kAwkwardNames) {
        SCOPED_TRACE(testing::Message() << "name " << testing::PrintToString(std::string(awkward)));
        TempDir dir;
        // Turns a row's text into a real argument: "DIR/NAME.gif" becomes a path in the temporary
        // folder with the awkward name before ".gif", while "--NAME" has no folder to fill in.
        // Only the first NAME is replaced.
        const auto named = [&](std::string text) {
            const std::size_t at = text.find("NAME");
            if (at != std::string::npos) text.replace(at, 4, awkward);
            // Four characters are dropped so that the slash goes too; with it the rest would be an
            // absolute path, and joining would discard the temporary folder.
            return text.find("DIR/") == 0 ? (dir.path() / text.substr(4)).string() : text;
        };
        writeBytes(dir.path() / "in.bmp", bmpOf(patterned(32, 32)));
        if (c.made != nullptr) {
            const fs::path made = named(c.made);
            // Needed where the name is itself a folder, as in "DIR/NAME/frame-0000.bmp"; copy_file
            // does not make parents.
            fs::create_directories(made.parent_path());
            fs::copy_file(dir.path() / "in.bmp", made);
        }
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(named(arg));

        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 2);
        // Has to stop the test here, since size() - 1 below would wrap round on an empty string.
        ASSERT_FALSE(outcome.err.empty());
        EXPECT_EQ(outcome.err.rfind("ripple-render: ", 0), 0u) << outcome.err;
        // The first newline must also be the last character, so the message is one finished line.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        for (const char byte : outcome.err.substr(0, outcome.err.size() - 1)) {
            // Where char is signed, bytes from 0x80 up are negative and fail the lower bound;
            // where it is unsigned they fail the upper one. The cast makes the message show 0 to
            // 255 in both cases.
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << int{static_cast<unsigned char>(byte)};
        }
    }
}

// The rows reach refusals that quote a name from different places: the picture, the output, an
// option or its value. In the two OwnPicture rows the output would overwrite the input, directly
// or as the run's own frame-0000.bmp, so that file has to exist beforehand.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RippleRenderAwkwardNames,
    testing::Values(
        AwkwardRun{"MissingPicture", {"--out", "DIR/out", "DIR/NAME.bmp"}, nullptr},
        AwkwardRun{"MissingFolder", {"--out", "DIR/NAME/a.png", "DIR/in.bmp"}, nullptr},
        AwkwardRun{"UnknownFormat", {"--out", "DIR/NAME.gif", "DIR/in.bmp"}, nullptr},
        AwkwardRun{"OddVideo", {"--size", "33x32", "--out", "DIR/NAME.mp4", "DIR/in.bmp"}, nullptr},
        AwkwardRun{"OwnPicture", {"--out", "DIR/NAME.png", "DIR/NAME.png"}, "DIR/NAME.png"},
        AwkwardRun{"OwnPictureAsAFrame", {"--out", "DIR/NAME", "DIR/NAME/frame-0000.bmp"}, "DIR/NAME/frame-0000.bmp"},
        AwkwardRun{"UnknownOption", {"--NAME", "DIR/in.bmp"}, nullptr},
        AwkwardRun{"SizeValue", {"--size", "NAME", "DIR/in.bmp"}, nullptr},
        AwkwardRun{"SecondPicture", {"DIR/in.bmp", "NAME"}, nullptr}),
    [](const testing::TestParamInfo<AwkwardRun>& param) { return std::string(param.param.name); });

} // namespace
} // namespace ripple::test
