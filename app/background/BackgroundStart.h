#pragma once

// The start of `ripple --wallpaper` and `ripple --saver`: which window
// system the session has decides the host. On Wayland, a layer-shell
// surface on every output; on X11, the wallpaper in a desktop window below
// every other, while the screen saver there is the X11 screen-saver
// program, which this answers with.

#include "saver/BackgroundOptions.h"

#include <filesystem>

namespace ripple {

// The program's exit status. programDirectory: where the program is, for the
// packaged picture and the screen saver's place. argv: the program's, for Qt.
int startBackground(const saver::BackgroundOptions& options, const std::filesystem::path& programDirectory,
                    char** argv);

// The hosts, each in a file of its own.
int runOnLayerShell(const saver::BackgroundOptions& options, const std::filesystem::path& programDirectory,
                    char** argv);
int runX11Wallpaper(const saver::BackgroundOptions& options, const std::filesystem::path& programDirectory,
                    char** argv);

} // namespace ripple
