/*
 * Works out the screen saver's path from the program's own directory and words the answer that
 * names it.
 */
#include "app/SaverLocation.h"

#include <system_error>

namespace ripple {

std::filesystem::path saverProgramPath(const std::filesystem::path& programDirectory) {
    const std::filesystem::path installed =
        (programDirectory / ".." / "xscreensaver" / kSaverProgramName).lexically_normal();
    // From build/app, ".." leads to build, giving build/libexec/xscreensaver/ripple-saver.
    const std::filesystem::path built =
        (programDirectory / ".." / "libexec" / "xscreensaver" / kSaverProgramName).lexically_normal();
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(installed, error)) return installed;
    if (std::filesystem::is_regular_file(built, error)) return built;
    return installed;
}

std::filesystem::path thisProgramDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // Empty when the link cannot be read; saverProgramPath() then yields a relative path.
    return error ? std::filesystem::path() : program.parent_path();
}

std::string saverOptionAnswer(const std::string& option, const std::filesystem::path& saver) {
    return option + " is the screen saver's option, not this program's; the screen saver is " + saver.string() +
           " (in ~/.xscreensaver's programs: " + kSaverProgramName + " --root)";
}

} // namespace ripple
