#pragma once

// The screen-saver program's command line. The daemon runs the command as the
// user's programs list writes it and names its window in XSCREENSAVER_WINDOW;
// the settings dialog's preview appends --window-id to the same command, so
// the option wins over the variable.

#include "platform/DirectDraw.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ripple::saver {

struct SaverMode {
    std::int32_t width = 640;
    std::int32_t height = 480;
    friend bool operator==(const SaverMode&, const SaverMode&) = default;
};

struct SaverOptions {
    // The window to draw in; none with root set means the screen's root window.
    std::optional<std::uint32_t> windowId;
    bool root = false;
    SaverMode mode;
    bool showFrameRate = false;
    // Seconds each picture shows; 0 keeps the first.
    std::int32_t durationSeconds = 120;
    std::optional<std::string> pictureFile;
};

// What the command line asks for, or why it cannot be followed (one line).
using ParsedOptions = std::variant<SaverOptions, std::string>;

// arguments: without the program name. environmentWindow: the value of
// XSCREENSAVER_WINDOW, when set. modes: what --mode may name.
ParsedOptions parseSaverOptions(const std::vector<std::string>& arguments,
                                const std::optional<std::string>& environmentWindow,
                                const std::vector<SaverMode>& modes);

// A window id as X clients write it: hexadecimal with 0x, or decimal.
std::optional<std::uint32_t> parseWindowId(const std::string& text);

// The modes of the display that the options window lists, which the saver
// offers too, in the display's order.
std::vector<SaverMode> offeredModes(DirectDrawEnumModes& displayModes);

} // namespace ripple::saver
