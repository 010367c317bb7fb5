#pragma once

// The program's command line, read before any window system is opened so
// that --help and --version answer without a display:
//
//     ripple [PICTURE]
//     ripple --wallpaper | --saver [OPTIONS] [PICTURE]
//     ripple --help | -h
//     ripple --version
//
// "--" ends the options, so a picture whose name starts with "-" can be given.
// The screen saver's options (--root, --window-id ID, ...) are not the
// program's: they mean a line written for the screen saver started the
// program, and the answer says where the screen saver is. With --wallpaper
// or --saver, --mode, --duration and --fps are that role's own
// (saver/BackgroundOptions.h).

#include "saver/BackgroundOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace ripple {

struct CommandLine {
    enum class Action { Run, Background, Help, Version, Refuse, SaverOption };

    Action action = Action::Run;
    std::optional<std::string> picture;  // Run: the picture named, if any
    std::string refusal;                 // Refuse: what is wrong, in a few words; SaverOption: the option
    saver::BackgroundOptions background; // Background: the role and its options
};

// arguments: the command line after the program's name.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The text --help prints, ending in a newline.
std::string usageText();
// The line --version prints, ending in a newline.
std::string versionText();

// Exit status of a command line that was refused.
inline constexpr int kCommandLineRefused = 2;

} // namespace ripple
