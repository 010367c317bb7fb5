#include "animation/PictureChoice.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ripple {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// Anything under that name, a link that leads nowhere included.
bool somethingIsThere(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A directory that cannot be searched hides what is in it; the loader's
    // message is the clearer account of that.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) return true;
    return fs::exists(status);
}

} // namespace

PictureEnvironment PictureEnvironment::ofThisProcess(std::string programDirectory) {
    PictureEnvironment environment;
    environment.programDirectory = std::move(programDirectory);
    std::error_code error;
    const fs::path working = fs::current_path(error);
    if (!error) environment.workingDirectory = working.string();
    environment.xdgDataHome = variable("XDG_DATA_HOME");
    environment.home = variable("HOME");
    return environment;
}

const std::vector<std::string>& userPictureNames() {
    static const std::vector<std::string> names{"backdrop.bmp", "backdrop.png", "backdrop.jpg", "backdrop.jpeg",
                                                "backdrop.gif"};
    return names;
}

std::string packagedPicture(const std::string& programDirectory) {
    // Joined with the platform's own separator; a backslash is just a
    // character of a file name here.
    return (fs::path(programDirectory) / "backdrop.bmp").string();
}

std::optional<std::string> userPictureDirectory(const PictureEnvironment& environment) {
    // The base directory rules: a relative $XDG_DATA_HOME is ignored, as if unset.
    fs::path dataHome;
    if (environment.xdgDataHome && fs::path(*environment.xdgDataHome).is_absolute())
        dataHome = *environment.xdgDataHome;
    else if (environment.home && fs::path(*environment.home).is_absolute())
        dataHome = fs::path(*environment.home) / ".local" / "share";
    else return std::nullopt;
    return (dataHome / "ripple").string();
}

PictureChoice choosePicture(const std::optional<std::string>& explicitPicture, const PictureEnvironment& environment) {
    PictureChoice choice;
    if (explicitPicture) {
        // Joined as given, not resolved, so that messages name the file as the
        // user wrote it, after the directory it was written in.
        choice.path = (fs::path(environment.workingDirectory) / *explicitPicture).string();
        choice.lookedFor.push_back(choice.path);
        return choice;
    }
    if (const auto directory = userPictureDirectory(environment)) {
        for (const std::string& name : userPictureNames()) {
            const fs::path candidate = fs::path(*directory) / name;
            choice.lookedFor.push_back(candidate.string());
            if (somethingIsThere(candidate)) {
                choice.path = candidate.string();
                return choice;
            }
        }
    }
    choice.path = packagedPicture(environment.programDirectory);
    choice.lookedFor.push_back(choice.path);
    return choice;
}

} // namespace ripple
