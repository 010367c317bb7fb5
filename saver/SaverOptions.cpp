#include "saver/SaverOptions.h"

#include "platform/DisplayModes.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace ripple::saver {

namespace {

// The whole of text as a number of base, or none.
template <class Number>
std::optional<Number> wholeNumber(std::string_view text, int base) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc{} || rest != end) return std::nullopt;
    return value;
}

std::optional<SaverMode> parseMode(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = wholeNumber<std::int32_t>(text.substr(0, x), 10);
    const auto height = wholeNumber<std::int32_t>(text.substr(x + 1), 10);
    if (!width || !height) return std::nullopt;
    return SaverMode{*width, *height};
}

std::string modeList(const std::vector<SaverMode>& modes) {
    std::string list;
    for (const SaverMode& m : modes)
        list += (list.empty() ? "" : ", ") + std::to_string(m.width) + "x" + std::to_string(m.height);
    return list;
}

} // namespace

std::optional<std::uint32_t> parseWindowId(const std::string& text) {
    const std::string_view view(text);
    if (view.starts_with("0x") || view.starts_with("0X")) return wholeNumber<std::uint32_t>(view.substr(2), 16);
    return wholeNumber<std::uint32_t>(view, 10);
}

std::vector<SaverMode> offeredModes(DirectDrawEnumModes& displayModes) {
    std::vector<SaverMode> modes;
    DDSURFACEDESC2 desc;
    for (std::int32_t i = 1, count = displayModes.GetCount(); i <= count; ++i) {
        displayModes.GetItem(i, desc);
        if (desc.rgbBitCount == 8 && inSizeWindow(desc)) modes.push_back({desc.width, desc.height});
    }
    return modes;
}

ParsedOptions parseSaverOptions(const std::vector<std::string>& arguments,
                                const std::optional<std::string>& environmentWindow,
                                const std::vector<SaverMode>& modes) {
    SaverOptions options;
    std::optional<std::uint32_t> optionWindow;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Both spellings, as the daemon's own programs take them.
        std::string name = arguments[i];
        if (name.starts_with("--")) name.erase(0, 1);
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (name == "-root") {
            options.root = true;
        } else if (name == "-fps") {
            options.showFrameRate = true;
        } else if (name == "-window-id" || name == "-mode" || name == "-duration" || name == "-picture") {
            const std::optional<std::string> text = value();
            if (!text) return arguments[i] + " needs a value";
            if (name == "-window-id") {
                optionWindow = parseWindowId(*text);
                if (!optionWindow || *optionWindow == 0) return "--window-id " + *text + " is not a window id";
            } else if (name == "-mode") {
                const std::optional<SaverMode> mode = parseMode(*text);
                if (!mode || std::ranges::find(modes, *mode) == modes.end())
                    return "--mode " + *text + " is not one of the modes " + modeList(modes);
                options.mode = *mode;
            } else if (name == "-duration") {
                const auto seconds = wholeNumber<std::int32_t>(*text, 10);
                // A day at most: the timer counts milliseconds in an int.
                if (!seconds || *seconds < 0 || *seconds > 86400)
                    return "--duration " + *text + " is not a number of seconds from 0 to 86400";
                options.durationSeconds = *seconds;
            } else {
                if (text->empty()) return "--picture needs a file name";
                options.pictureFile = *text;
            }
        } else {
            return "unknown option " + arguments[i] +
                   "; the options are --window-id ID, --root, --mode WxH, --fps, --duration S, --picture FILE";
        }
    }
    if (optionWindow) {
        options.windowId = optionWindow;
    } else if (environmentWindow && !environmentWindow->empty()) {
        options.windowId = parseWindowId(*environmentWindow);
        if (!options.windowId || *options.windowId == 0)
            return "XSCREENSAVER_WINDOW=" + *environmentWindow + " is not a window id";
    }
    if (!options.windowId && !options.root)
        return "no window to draw in: give --window-id ID or --root, or run from the screen saver";
    return options;
}

} // namespace ripple::saver
