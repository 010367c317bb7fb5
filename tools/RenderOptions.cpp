/*
 * Turns the command line into a RenderOptions that starts from its defaults. One loop sorts each
 * argument into picture, end marker, help or named option, and a table leads from an option's name
 * to the parser that checks the value and stores it. A repeated option overwrites the earlier
 * value, while a second picture is an error. The first problem found ends the parse with a
 * Failure.
 */
#include "tools/RenderOptions.h"

#include "platform/Failure.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace ripple::tools {

namespace {

// The whole of text as a decimal number, or nothing.
template <typename Number> std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so the end test rejects "60x".
    // Numbers too large for the type come back as an error, and a leading plus or space is not
    // accepted.
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

void parseSize(std::string_view text, RenderOptions& options) {
    const std::size_t cross = text.find('x');
    std::optional<std::int32_t> w, h;
    if (cross != std::string_view::npos) {
        w = wholeNumber<std::int32_t>(text.substr(0, cross));
        h = wholeNumber<std::int32_t>(text.substr(cross + 1));
    }
    // An absent side counts as out of range, which covers a missing 'x' as well as bad digits.
    // "640x480x2" splits at the first 'x', and "480x2" is then no number. Both sides are checked
    // before either is stored.
    const auto inRange = [](std::optional<std::int32_t> side) {
        return side && *side >= kMinRenderSide && *side <= kMaxRenderSide;
    };
    if (!inRange(w) || !inRange(h))
        throw Failure("--size: expected WxH with W and H from " + std::to_string(kMinRenderSide) + " to " +
                      std::to_string(kMaxRenderSide) + ", got " + std::string(text));
    options.width = *w;
    options.height = *h;
}

void parseFrames(std::string_view text, RenderOptions& options) {
    const auto frames = wholeNumber<std::int64_t>(text);
    if (!frames || *frames < 0 || *frames > kMaxRenderFrames)
        throw Failure("--frames: expected a whole number from 0 to " + std::to_string(kMaxRenderFrames) + ", got " +
                      std::string(text));
    options.frames = *frames;
}

void parsePhase(std::string_view text, RenderOptions& options) {
    const auto phase = wholeNumber<std::int64_t>(text);
    // The type's own limits are the range here, so a value that parses needs no further test.
    if (!phase)
        throw Failure("--phase: expected a whole number from " +
                      std::to_string(std::numeric_limits<std::int64_t>::min()) + " to " +
                      std::to_string(std::numeric_limits<std::int64_t>::max()) + ", got " + std::string(text));
    options.phase = *phase;
}

void parseOut(std::string_view text, RenderOptions& options) {
    if (text.empty()) throw Failure("--out: expected a directory, got an empty name");
    options.outDir = std::filesystem::path(text);
}

} // namespace

RenderOptions parseRenderOptions(std::span<const std::string_view> args) {
    RenderOptions options;
    bool havePicture = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is taken as a picture name, and so is anything after "--", which lets a name
        // begin with a dash.
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!isOption) {
            if (havePicture)
                throw Failure("expected one picture, got both " + options.picture + " and " + std::string(arg));
            // The flag is kept apart from the text because an empty argument also counts as a
            // picture.
            options.picture = std::string(arg);
            havePicture = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once, so help works without a picture and later arguments are not examined;
        // an error in an earlier argument still comes first.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        // Only the first '=' splits, so "--out=a=b" gives the value "a=b". Without one, substr
        // takes the whole argument as the name.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        using Parser = void (*)(std::string_view, RenderOptions&);
        static constexpr std::pair<std::string_view, Parser> kParsers[] = {
            {"--size", parseSize}, {"--frames", parseFrames}, {"--phase", parsePhase}, {"--out", parseOut}};
        const auto known = std::find_if(std::begin(kParsers), std::end(kParsers),
                                        [name](const auto& entry) { return entry.first == name; });
        if (known == std::end(kParsers)) throw Failure("unknown option " + std::string(name) + " (see --help)");
        const Parser parse = known->second;

        if (equals != std::string_view::npos) {
            parse(arg.substr(equals + 1), options);
        } else {
            if (i + 1 == args.size()) throw Failure(std::string(name) + ": missing value");
            // Steps over the value so that the loop does not see it again. It is taken even when
            // it begins with a dash, which makes "--phase -5" work.
            parse(args[++i], options);
        }
    }
    if (!havePicture) throw Failure("missing PICTURE.bmp (see --help)");
    return options;
}

std::string usageText() {
    // The limits and defaults are written out as plain text here, so a change to the constants or
    // to the initial values in RenderOptions must be repeated by hand.
    return "usage: ripple-render [--size WxH] [--frames N] [--phase P] [--out DIR] PICTURE.bmp\n"
           "\n"
           "Runs the ripple over PICTURE.bmp in memory and writes every frame as an\n"
           "8-bit BMP with the display's default palette: DIR/frame-0000.bmp holds the\n"
           "picture as captured, DIR/frame-0001.bmp onwards the surface after each frame\n"
           "(at least four digits, more for more than 9999 frames).\n"
           "\n"
           "  --size WxH   surface size, W and H from 16 to 16383 (default 640x480)\n"
           "  --frames N   number of frames, 0 to 1000000 (default 60)\n"
           "  --phase P    wave phase before the first frame, any 64-bit signed\n"
           "               whole number (default 0)\n"
           "  --out DIR    directory for the frames, created if missing (default frames)\n"
           "  --help       print this text\n"
           "\n"
           "PICTURE.bmp is read as the program reads its backdrop: a BMP of any common\n"
           "kind (or a PNG, JPEG or GIF), fitted to WxH and converted to the default\n"
           "palette with error diffusion; an 8-bit BMP of exactly WxH in the default\n"
           "palette keeps its bytes as they are.\n"
           "\n"
           "Exit status: 0 on success, 2 when the command line, the picture, writing a\n"
           "frame or the ripple itself fails (one line on standard error says why).\n";
}

} // namespace ripple::tools
