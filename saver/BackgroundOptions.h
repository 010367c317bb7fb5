#pragma once

// What `ripple --wallpaper` and `ripple --saver` are asked to do: the ripple
// drawn behind every window (the desktop's wallpaper), or above every window
// until the user comes back (a screen saver that an idle daemon starts).
//
//     ripple --wallpaper [--mode WxH] [--fill] [--fps] [--duration S]
//                        [--picture-folder DIR] [PICTURE]
//     ripple --saver     (the same options)
//
// The picture is chosen as the X11 screen saver chooses it: PICTURE, or a
// random picture of the folder changing every S seconds, else the user's
// own picture or the packaged one.

#include "saver/SaverOptions.h"
#include "saver/SaverPreferences.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ripple::saver {

enum class BackgroundRole { Wallpaper, Saver };

struct BackgroundOptions {
    BackgroundRole role = BackgroundRole::Wallpaper;
    SaverMode mode;
    // The picture covers the output, its edges cropped, instead of fitting
    // inside it with black bars.
    bool fill = false;
    bool showFrameRate = false;
    // Seconds each picture of the folder shows; 0 keeps the first.
    std::int32_t durationSeconds = 120;
    std::optional<std::string> pictureFile;
    std::optional<std::string> pictureFolder;
};

// The options, or why they cannot be followed (a few words).
using ParsedBackground = std::variant<BackgroundOptions, std::string>;

// arguments: the command line after the program's name, which holds
// --wallpaper or --saver (exactly one of them, once); "--" ends the options.
// --help and --version are passed over: the caller answers them. modes: what --mode may name.
ParsedBackground parseBackgroundOptions(const std::vector<std::string>& arguments, const std::vector<SaverMode>& modes);

// Whether argument asks for a background role: --wallpaper or --saver.
bool isBackgroundRole(const std::string& argument);

// The settings the X11 screen saver's session takes for these options: the
// folder as its image directory, no grab of the desktop.
SaverOptions sessionOptionsFor(const BackgroundOptions& options);
SaverPreferences sessionPreferencesFor(const BackgroundOptions& options);

} // namespace ripple::saver
