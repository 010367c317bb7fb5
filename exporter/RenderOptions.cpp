/*
 * Turns the command line into RenderOptions and builds the help text. parseRenderOptions goes
 * through the arguments once and finds each option's parser in a table; the parser checks the
 * value and stores it in the shared RenderOptions, or throws a Failure that names the option. An
 * option given twice keeps its last value. usageText takes the encoder figures from the settings
 * themselves, through qualityLines.
 */
#include "exporter/RenderOptions.h"

#include "exporter/ExportQuality.h"
#include "platform/Failure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace ripple::exporter {

namespace {

// The whole of text as a decimal number, or nothing.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign, though a minus is read for signed types.
    // A number too large for the type comes back as an error, and "12a" stops before the end, so
    // both give nothing.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// "WxH" with both sides from kMinRenderSide to maxSide, or a Failure naming option.
ScreenSize parseSides(std::string_view option, std::string_view text, std::int32_t maxSide) {
    // Splits at the first lower-case x. In "640x480x2" the second side is then "480x2", which is
    // no whole number, and without an x both sides stay empty; either way the range check below
    // refuses the text.
    const std::size_t cross = text.find('x');
    std::optional<std::int32_t> w, h;
    if (cross != std::string_view::npos) {
        w = wholeNumber<std::int32_t>(text.substr(0, cross));
        h = wholeNumber<std::int32_t>(text.substr(cross + 1));
    }
    const auto inRange = [maxSide](std::optional<std::int32_t> side) {
        // The test for a value comes first because reading an empty optional is undefined.
        return side && *side >= kMinRenderSide && *side <= maxSide;
    };
    if (!inRange(w) || !inRange(h))
        throw Failure(std::string(option) + ": expected WxH with W and H from " + std::to_string(kMinRenderSide) +
                      " to " + std::to_string(maxSide) + ", got " + std::string(text));
    return {*w, *h};
}

void parseSize(std::string_view text, RenderOptions& options) {
    const ScreenSize size = parseSides("--size", text, kMaxRenderSide);
    options.width = size.width;
    options.height = size.height;
}

void parseScreen(std::string_view text, RenderOptions& options) {
    options.screen = parseSides("--screen", text, kMaxScreenSide);
}

void parseFrames(std::string_view text, RenderOptions& options) {
    const auto frames = wholeNumber<std::int64_t>(text);
    // Zero frames are accepted here; the negative numbers that wholeNumber lets through are not.
    if (!frames || *frames < 0 || *frames > kMaxRenderFrames)
        throw Failure("--frames: expected a whole number from 0 to " + std::to_string(kMaxRenderFrames) + ", got " +
                      std::string(text));
    options.frames = *frames;
}

void parsePhase(std::string_view text, RenderOptions& options) {
    const auto phase = wholeNumber<std::int64_t>(text);
    if (!phase)
        throw Failure("--phase: expected a whole number from " +
                      std::to_string(std::numeric_limits<std::int64_t>::min()) + " to " +
                      std::to_string(std::numeric_limits<std::int64_t>::max()) + ", got " + std::string(text));
    options.phase = *phase;
}

// Seconds of the animation at kFramesPerSecond, to the nearest frame.
void parseSeconds(std::string_view text, RenderOptions& options) {
    double seconds = 0;
    const char* end = text.data() + text.size();
    // The fixed format reads no exponent: "1e3" stops at the e and is refused because text is left
    // over.
    const auto [stop, error] = std::from_chars(text.data(), end, seconds, std::chars_format::fixed);
    // The division is done in double so that the limit keeps its fraction: 1000000 frames at 60 a
    // second are about 16666.67 seconds, of which the message below shows 16666.
    constexpr double kMaxSeconds = static_cast<double>(kMaxRenderFrames) / kFramesPerSecond;
    // Written as !(seconds >= 0) so that "nan", which from_chars accepts, is refused too; every
    // comparison with it is false. "inf" fails the upper limit.
    if (text.empty() || error != std::errc{} || stop != end || !(seconds >= 0) || seconds > kMaxSeconds)
        throw Failure("--seconds: expected a number of seconds from 0 to " +
                      std::to_string(static_cast<std::int64_t>(kMaxSeconds)) + ", got " + std::string(text));
    // The range check above keeps the product small enough to round. 1.51 seconds are 90.6 frames
    // and give 91.
    options.frames = std::llround(seconds * kFramesPerSecond);
}

void parseQuality(std::string_view text, RenderOptions& options) {
    static constexpr std::pair<std::string_view, Quality> kNames[] = {
        {"draft", Quality::Draft}, {"share", Quality::Share}, {"high", Quality::High}};
    // Names must match exactly, in lower case.
    const auto known =
        std::find_if(std::begin(kNames), std::end(kNames), [text](const auto& entry) { return entry.first == text; });
    if (known == std::end(kNames)) throw Failure("--quality: expected draft, share or high, got " + std::string(text));
    options.quality = known->second;
}

// A number of bytes, whole or with a fraction before a unit: k, M and G
// are powers of 1000, as sizes on the web and upload limits are given (a
// budget so read fits either reading), Ki, Mi and Gi powers of 1024. A
// fraction of a byte is dropped.
void parseMaxSize(std::string_view text, RenderOptions& options) {
    static constexpr std::pair<std::string_view, std::int64_t> kUnits[] = {
        {"", 1},         {"k", 1000},     {"K", 1000},    {"M", 1'000'000}, {"G", 1'000'000'000},
        {"Ki", 1 << 10}, {"Mi", 1 << 20}, {"Gi", 1 << 30}};
    // find_first_not_of gives npos when the text is all digits and points; min turns that into the
    // text's length, so the unit is empty and matches the first entry, plain bytes.
    const std::size_t numberEnd = std::min(text.find_first_not_of("0123456789."), text.size());
    const std::string_view unit = text.substr(numberEnd);
    // Equals numberEnd when the number has no point. For "1.5G" point is 1 and numberEnd 3, which
    // makes the fraction "5" and the unit "G".
    const std::size_t point = std::min(text.find('.'), numberEnd);
    const std::string_view fraction = point < numberEnd ? text.substr(point + 1, numberEnd - point - 1) : "";
    const auto known =
        std::find_if(std::begin(kUnits), std::end(kUnits), [unit](const auto& entry) { return entry.first == unit; });
    // An empty part is no number, so ".5M" and "5.M" are both refused; so is "1.2.3M", whose
    // fraction would be "2.3".
    const std::optional<std::int64_t> whole = wholeNumber<std::int64_t>(text.substr(0, point));
    const std::optional<std::int64_t> parts = wholeNumber<std::int64_t>(fraction);
    std::int64_t bytes = 0;
    // The order matters: the unit is read only after it is known to be found. Nine digits at most
    // keep the fraction times the largest unit, below 10^9 x 2^30 or about 1.07 x 10^18, within 64
    // bits. A fraction without a unit, as in "1.5", is refused.
    const bool wellFormed = whole && known != std::end(kUnits) && *whole <= kMaxSizeBudget &&
                            (point == numberEnd || (parts && fraction.size() <= 9 && known->second > 1));
    if (wellFormed) {
        std::int64_t places = 1; // 10 to the number of the fraction's digits
        // Counts the digits as written, so that leading zeros keep their weight: "1.05k" has parts
        // 5 and places 100, which adds 5 x 1000 / 100 = 50 to 1000 and gives 1050.
        for (std::size_t i = 0; i < fraction.size(); ++i) places *= 10;
        // Dividing the limit instead of multiplying the number avoids an overflow; a number too
        // large becomes one byte over the limit, which the check below refuses.
        bytes = *whole > kMaxSizeBudget / known->second
                    ? kMaxSizeBudget + 1
                    : *whole * known->second + (parts ? *parts * known->second / places : 0);
    }
    // The range is checked again on the sum: "0.0001k" comes to 0 bytes, and a fraction can lift a
    // whole part that was just within the limit above it.
    if (!wellFormed || bytes < 1 || bytes > kMaxSizeBudget)
        throw Failure("--max-size: expected bytes from 1 to 1000G, a whole number or one with k, M, G (1000s) or Ki, "
                      "Mi, Gi (1024s) after it, got " +
                      std::string(text));
    options.maxSize = bytes;
}

void parseOut(std::string_view text, RenderOptions& options) {
    if (text.empty()) throw Failure("--out: expected a directory or a file, got an empty name");
    options.out = std::filesystem::path(text);
}

} // namespace

RenderOptions parseRenderOptions(std::span<const std::string_view> args) {
    // Starts from the defaults, which stay for every option not given.
    RenderOptions options;
    bool havePicture = false;
    bool optionsEnded = false;
    std::string_view lengthGiven; // --frames or --seconds, whichever came
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" and an empty argument count as the picture's name, as does anything after
        // "--", so a picture whose name begins with a dash can be given.
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!isOption) {
            // A flag of its own, not a test for an empty name, because an empty argument counts as
            // a picture given.
            if (havePicture)
                throw Failure("expected one picture, got both " + options.picture + " and " + std::string(arg));
            options.picture = std::string(arg);
            havePicture = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            // Returns at once, so the arguments after it go unchecked and no picture is needed; a
            // mistake before it is still reported.
            return options;
        }
        // Only the first equals sign separates: "--out=a=b" passes on "a=b". Without one, equals
        // is npos and substr takes the whole argument as the name.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        using Parser = void (*)(std::string_view, RenderOptions&);
        static constexpr std::pair<std::string_view, Parser> kParsers[] = {
            {"--size", parseSize},       {"--frames", parseFrames},   {"--seconds", parseSeconds},
            {"--phase", parsePhase},     {"--out", parseOut},         {"--screen", parseScreen},
            {"--quality", parseQuality}, {"--max-size", parseMaxSize}};
        const auto known = std::find_if(std::begin(kParsers), std::end(kParsers),
                                        [name](const auto& entry) { return entry.first == name; });
        if (known == std::end(kParsers)) throw Failure("unknown option " + std::string(name) + " (see --help)");
        const Parser parse = known->second;
        if (name == "--frames" || name == "--seconds") {
            // Only the two different options clash; the same one may be repeated, and its last
            // value counts.
            if (!lengthGiven.empty() && lengthGiven != name)
                throw Failure("--frames and --seconds both give the length: give one of them");
            lengthGiven = known->first;
        }

        // "--phase=" hands the parser an empty value, which it refuses itself; "missing value" is
        // for an option that ends the command line.
        if (equals != std::string_view::npos) {
            parse(arg.substr(equals + 1), options);
        } else {
            if (i + 1 == args.size()) throw Failure(std::string(name) + ": missing value");
            // The next argument is taken whatever it looks like, so "--phase -5" works, and moving
            // i past it keeps it from being read as an option or a picture.
            parse(args[++i], options);
        }
    }
    // Can be checked only here, as the picture may stand before, between or after the options.
    if (!havePicture) throw Failure("missing PICTURE.bmp (see --help)");
    return options;
}

namespace {

// The settings of each --quality, as the help states them.
std::string qualityLines() {
    const EncoderSettings draft = encoderSettings(Quality::Draft);
    const EncoderSettings share = encoderSettings(Quality::Share);
    const EncoderSettings high = encoderSettings(Quality::High);
    // Joins the values in the order draft, share, high, the order in which the help text names the
    // qualities just above these lines.
    const auto three = [](const std::string& a, const std::string& b, const std::string& c) {
        return a + " / " + b + " / " + c;
    };
    const auto number = [](int value) { return std::to_string(value); };
    const std::string crf = three(number(draft.crf), number(share.crf), number(high.crf));
    const std::string preset = three(draft.preset, share.preset, high.preset);
    const std::string level = three(number(draft.zlibLevel), number(share.zlibLevel), number(high.zlibLevel));
    const auto megabits = [](std::int64_t rate) {
        // A rate of 0 stands for no cap and is shown as "none"; others are cut to whole megabits.
        return rate == 0 ? std::string("none") : std::to_string(rate / 1'000'000);
    };
    const std::string cap = three(megabits(draft.capAt1080p), megabits(share.capAt1080p), megabits(high.capAt1080p));
    return "                   .mp4  x264 crf " + crf + ",\n" + "                         preset " + preset + ",\n" +
           "                         at most " + cap + " Mbit/s at 1920x1080 (scaled\n" +
           "                         with the pixels; a second's worth of buffer)\n" +
           "                   .png  zlib level " + level + " (the pixels are exact at every Q)\n";
}

} // namespace

std::string usageText() {
    // The ranges and defaults of --size, --frames, --phase and --screen are written out in this
    // text, so a change to their constants or defaults has to be made here as well; the macroblock
    // limit, the least rates and the quality lines are filled in from the code.
    return "usage: ripple-render [--size WxH] [--frames N | --seconds S] [--phase P]\n"
           "                     [--screen WxH] [--quality Q] [--max-size SIZE]\n"
           "                     [--out DIR | FILE.png | FILE.mp4] PICTURE\n"
           "\n"
           "Runs the ripple over PICTURE in memory, 60 frames a second, and writes\n"
           "its frames where --out says:\n"
           "\n"
           "  DIR        every frame as a BMP: DIR/frame-0000.bmp holds the picture as\n"
           "             captured, DIR/frame-0001.bmp onwards the surface after each frame\n"
           "             (at least four digits, more for more than 9999 frames); 8-bit\n"
           "             with the display's default palette, 24-bit with --screen\n"
           "  FILE.png   an animated PNG of frames 1 to N, exact to the pixel: 8-bit with\n"
           "             the default palette (24-bit colour with --screen), 1/60 s a frame,\n"
           "             looping for ever\n"
           "  FILE.mp4   an H.264 video of frames 1 to N (yuv420p, 60 frames a second,\n"
           "             its index at the front so that it plays while it downloads);\n"
           "             both sides must be even, and the frame at most " +
           std::to_string(kMaxVideoMacroblocks) +
           "\n"
           "             macroblocks of 16x16 (H.264's largest level: 8192x4352, 7680x4320)\n"
           "\n"
           "A file is written beside FILE under a hidden name and renamed to FILE when\n"
           "it is complete; a failure or an interruption (Ctrl-C, SIGTERM) removes it.\n"
           "An output, or a frame in DIR, that is PICTURE itself (by its name or\n"
           "through a link) is refused: the picture is never written over.\n"
           "\n"
           "  --size WxH     surface size, W and H from 16 to 16383 (default 640x480)\n"
           "  --frames N     number of frames, 0 to 1000000 (default 60)\n"
           "  --seconds S    the same as a time: S x 60 frames, to the nearest frame\n"
           "  --phase P      wave phase before the first frame, any 64-bit signed\n"
           "                 whole number (default 0)\n"
           "  --screen WxH   each frame as a session shows it on a monitor of WxH\n"
           "                 (W and H from 16 to 8192): scaled sharply to the largest\n"
           "                 size that keeps its shape, centred between black bars\n"
           "  --quality Q    draft, share (default) or high:\n" +
           qualityLines() +
           "  --max-size SIZE\n"
           "                 a .mp4 that fits in SIZE bytes: a whole number, or one\n"
           "                 with k, M or G (1000, 1000000, 1000000000 bytes) or Ki, Mi\n"
           "                 or Gi (1024, 1048576, 1073741824) after it: 10M, 1.5G, 500k;\n"
           "                 the quality's own video when its cap keeps it within SIZE,\n"
           "                 else two passes over the frames at the rate SIZE leaves\n"
           "                 after the container (a file still over is made once more,\n"
           "                 lower); refused when SIZE cannot hold " +
           std::to_string(kLeastRateAt640x480 / 1000) +
           " kbit/s at\n"
           "                 640x480 (scaled with the pixels, at least " +
           std::to_string(kLeastRate / 1000) +
           " kbit/s)\n"
           "  --out ...      where the frames go (default the directory frames); a\n"
           "                 directory is created if missing, a file's folder must exist\n"
           "  --help         print this text\n"
           "\n"
           "PICTURE is read as the program reads its backdrop: a BMP, PNG, JPEG or GIF\n"
           "of any common kind, whatever its name says, fitted to WxH and converted to\n"
           "the default palette with error diffusion; an 8-bit BMP of exactly WxH in\n"
           "the default palette keeps its bytes as they are.\n"
           "\n"
           "On a terminal, standard error shows the frames done, the rate and the time\n"
           "left on one line (and the pass, when --max-size makes the frames again).\n"
           "\n"
           "Exit status: 0 on success, 2 when the command line, the picture, the place\n"
           "to write, writing a frame, fitting --max-size or the ripple itself fails\n"
           "(one line on standard error says why); an interrupted run ends by its\n"
           "signal.\n";
}

} // namespace ripple::exporter
