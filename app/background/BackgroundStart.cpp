/*
 * Picks the host for the wallpaper or screen saver from the session's environment variables and
 * passes on its exit status, or reports one line and returns 1.
 */
#include "app/background/BackgroundStart.h"

#include "app/SaverLocation.h"
#include "platform/OneLine.h"

#include <cstdlib>
#include <string>

namespace ripple {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so an empty WAYLAND_DISPLAY with DISPLAY=:0 goes on to the
    // X11 branch.
    return value != nullptr && *value != '\0';
}

int refuse(const std::string& line) {
    reportLine("ripple", line);
    return 1;
}

} // namespace

int startBackground(const saver::BackgroundOptions& options, const std::filesystem::path& programDirectory,
                    char** argv) {
    // A Wayland session often offers X11 too, for older programs; the
    // desktop itself is the compositor's.
    if (isSet("WAYLAND_DISPLAY")) return runOnLayerShell(options, programDirectory, argv);
    if (!isSet("DISPLAY")) return refuse("no display to draw on: neither WAYLAND_DISPLAY nor DISPLAY is set");
    // Only X11 is left here, and the wallpaper is the one role this program draws there itself.
    if (options.role == saver::BackgroundRole::Saver)
        return refuse(std::string("on X11 the screen saver is ") + saverProgramPath(programDirectory).string() +
                      ", which the screen-saver daemon starts (in ~/.xscreensaver's programs: " + kSaverProgramName +
                      " --root)");
    return runX11Wallpaper(options, programDirectory, argv);
}

} // namespace ripple
