#pragma once

// Where the screen-saver program is, seen from the main program's own
// directory: installed, the program is <prefix>/libexec/ripple/ripple and the
// screen saver <prefix>/libexec/xscreensaver/ripple-saver; in the build tree
// they are build/app/ripple and build/libexec/xscreensaver/ripple-saver.

#include <filesystem>
#include <string>

namespace ripple {

// The screen saver's file name, the one its settings file and the daemon's
// programs list give.
inline constexpr const char* kSaverProgramName = "ripple-saver";

// The screen saver of that layout which exists, the installed one first;
// the installed one's place when neither does.
std::filesystem::path saverProgramPath(const std::filesystem::path& programDirectory);

// The directory of the running program, links resolved.
std::filesystem::path thisProgramDirectory();

// The line for a screen-saver option given to the main program: where the
// screen saver is and the line that runs it.
std::string saverOptionAnswer(const std::string& option, const std::filesystem::path& saver);

} // namespace ripple
