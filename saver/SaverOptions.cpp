/*
 * Parses the screen saver's command line and settles which window it draws in. Options are read in
 * order, a later one replacing an earlier one, and the first bad argument ends the parse with a
 * message. The window is decided only after the loop, because the option, the environment and
 * --root have to be weighed together. The modes that --mode accepts come from offeredModes,
 * filtered from the display's list.
 */
#include "saver/SaverOptions.h"

#include "platform/DisplayModes.h"
#include "saver/OptionValues.h"


namespace ripple::saver {


std::optional<std::uint32_t> parseWindowId(const std::string& text) {
    const std::string_view view(text);
    // "0x1a" is 26. A bare "0x" leaves an empty text, which is refused, and so is "1a" without the
    // prefix.
    if (view.starts_with("0x") || view.starts_with("0X")) return wholeUnsigned(view.substr(2), 16);
    return wholeUnsigned(view, 10);
}

std::vector<SaverMode> offeredModes(DirectDrawEnumModes& displayModes) {
    std::vector<SaverMode> modes;
    DDSURFACEDESC2 desc;
    // The display's modes are numbered from 1, so count itself is a valid index.
    for (std::int32_t i = 1, count = displayModes.GetCount(); i <= count; ++i) {
        displayModes.GetItem(i, desc);
        // Only modes of 8 bits per pixel within the size window are offered.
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
        // Dropping one dash makes "--root" and "-root" the same name; "---root" becomes "--root"
        // and stays unknown.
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
            // When the value is missing, i has not moved, so arguments[i] is still the option as
            // the user spelled it.
            if (!text) return arguments[i] + " needs a value";
            if (name == "-window-id") {
                optionWindow = parseWindowId(*text);
                // Zero parses as a number but names no window in X, so it is refused like
                // unreadable text.
                if (!optionWindow || *optionWindow == 0) return "--window-id " + *text + " is not a window id";
            } else if (name == "-mode") {
                const std::optional<SaverMode> mode = parseOfferedMode(*text, modes);
                if (!mode) return refusedModeLine(*text, modes);
                // Without --mode the 640 by 480 default stands and is not checked against modes.
                options.mode = *mode;
            } else if (name == "-duration") {
                const std::optional<std::int32_t> seconds = parseDurationSeconds(*text);
                if (!seconds) return refusedDurationLine(*text);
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
    // With --window-id given, the variable is not even parsed, so a bad value in it does no harm.
    // An empty variable counts as unset.
    if (optionWindow) {
        options.windowId = optionWindow;
    } else if (environmentWindow && !environmentWindow->empty()) {
        options.windowId = parseWindowId(*environmentWindow);
        // This applies with --root as well: a variable that is set but unreadable ends the parse
        // instead of falling back to the root window.
        if (!options.windowId || *options.windowId == 0)
            return "XSCREENSAVER_WINDOW=" + *environmentWindow + " is not a window id";
    }
    // Both may be set at once; --root alone is enough to go on without an id.
    if (!options.windowId && !options.root)
        return "no window to draw in: give --window-id ID or --root, or run from the screen saver";
    return options;
}

} // namespace ripple::saver
