/*
 * Finds the file a picture name means by trying the name as given before a repaired one. The order
 * matters, because the repair would spoil a name that really contains a tab.
 */
#include "saver/PictureFileName.h"

#include <filesystem>
#include <system_error>

namespace ripple::saver {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool exists(const std::string& name) {
    // With an error code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code error;
    return std::filesystem::exists(name, error);
}

} // namespace

std::string withWrapUndone(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        if (!isBlank(name[i])) {
            result.push_back(name[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && isBlank(name[end])) ++end;
        const std::string_view run = name.substr(i, end - i);
        // Two plain spaces between words are copied as they are, while space, tab, space becomes
        // one space.
        if (run.find_first_of("\t\n") == std::string_view::npos) result.append(run);
        else result.push_back(' ');
        i = end;
    }
    return result;
}

std::string pictureFileToOpen(const std::string& given) {
    if (exists(given)) return given;
    std::string unwrapped = withWrapUndone(given);
    if (unwrapped != given && exists(unwrapped)) return unwrapped;
    return given;
}

} // namespace ripple::saver
