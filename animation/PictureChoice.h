#pragma once

// Which picture a session shows. In order:
//   1. the picture named for this run (on the command line, or dropped on the
//      options window), relative names taken from the working directory;
//   2. the user's own picture: the first of backdrop.bmp, backdrop.png,
//      backdrop.jpg, backdrop.jpeg, backdrop.gif that exists in
//      $XDG_DATA_HOME/ripple/ ($XDG_DATA_HOME unset, empty or relative:
//      $HOME/.local/share/ripple/);
//   3. the packaged picture, backdrop.bmp in the program's directory.
// A name that exists is chosen even when it is no usable picture (a directory,
// a broken link, a damaged file), so that the loader's message names the
// user's file instead of a quiet fallback to the packaged one.
//
// Plain C++ with no toolkit, so that every mode of the program asks the same:
//
//     const PictureChoice choice =
//         choosePicture(explicitPicture, PictureEnvironment::ofThisProcess(programDirectory));
//     load(choice.path);

#include <optional>
#include <string>
#include <vector>

namespace ripple {

// What the choice depends on besides the file system.
struct PictureEnvironment {
    std::string programDirectory;           // holds the packaged picture
    std::string workingDirectory;           // a relative explicit picture is taken from here
    std::optional<std::string> xdgDataHome; // $XDG_DATA_HOME, when set
    std::optional<std::string> home;        // $HOME, when set

    // This process's working directory and environment variables.
    static PictureEnvironment ofThisProcess(std::string programDirectory);
};

struct PictureChoice {
    std::string path;                   // the file to load
    std::vector<std::string> lookedFor; // every path considered, in order; the last is `path`
};

// The user's picture names in the order they are looked for.
const std::vector<std::string>& userPictureNames();
// backdrop.bmp in that directory.
std::string packagedPicture(const std::string& programDirectory);
// The user's picture directory, ".../ripple"; none when neither variable
// gives an absolute directory.
std::optional<std::string> userPictureDirectory(const PictureEnvironment& environment);

// Looks at the file system only for the user's picture names; never fails.
PictureChoice choosePicture(const std::optional<std::string>& explicitPicture, const PictureEnvironment& environment);

} // namespace ripple
