#pragma once

// What the user's ~/.xscreensaver says about pictures for programs that show
// them. The file is the daemon's, written by its settings dialog: one
// "name: value" resource a line. Only the three settings below are read; an
// unreadable file, a missing setting or one whose value makes no sense keeps
// the daemon's own default, and each value thrown away is said in one line.

#include <string>
#include <string_view>
#include <vector>

namespace ripple::saver {

struct SaverPreferences {
    bool grabDesktopImages = false;
    bool chooseRandomImages = false;
    std::string imageDirectory; // empty: none
};

struct ParsedPreferences {
    SaverPreferences preferences;
    // One line for each value that was thrown away.
    std::vector<std::string> complaints;
};

// home: what a leading "~" of imageDirectory stands for; "~name" stands for
// the home of the user of that name, and a name no user has is a complaint.
ParsedPreferences parseSaverPreferences(std::string_view text, const std::string& home);

// The file home/.xscreensaver, read; a file that is missing is no complaint.
// It is opened as the program's pictures are (platform/RegularFile.h): a
// FIFO, a device or a link to one, or a file over 1 MiB, is one complaint
// and the defaults, never a wait.
ParsedPreferences readSaverPreferences(const std::string& home);

} // namespace ripple::saver
