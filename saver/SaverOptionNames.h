#pragma once

// The names of the screen-saver program's options, which it takes in both
// spellings, --root and -root, as the daemon's own programs do. The main
// program knows them too: a line meant for the screen saver that starts the
// main program instead is answered with where the screen saver is.

#include <algorithm>
#include <array>
#include <string_view>

namespace ripple::saver {

inline constexpr std::array<std::string_view, 6> kSaverOptionNames = {"root",     "window-id", "mode",
                                                                      "duration", "fps",       "picture"};

// Whether argument is one of those options, in either spelling.
constexpr bool isSaverOption(std::string_view argument) {
    if (argument.starts_with("--")) argument.remove_prefix(2);
    else if (argument.starts_with("-")) argument.remove_prefix(1);
    else return false;
    return std::ranges::find(kSaverOptionNames, argument) != kSaverOptionNames.end();
}

} // namespace ripple::saver
