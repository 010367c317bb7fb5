/*
 * Walks a directory tree and collects the regular files whose names end like a picture's. Nothing
 * is opened, so the contents may still prove unreadable. Errors end the walk or skip an entry
 * instead of throwing, and what was found until then is returned.
 */
#include "saver/ImageDirectory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace ripple::saver {

namespace fs = std::filesystem;

bool looksLikePicture(const std::string& fileName) {
    static constexpr std::array<std::string_view, 5> kEndings{".bmp", ".png", ".jpg", ".jpeg", ".gif"};
    std::string name = fileName;
    // tolower is undefined for negative values, hence the unsigned char for bytes above 127.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::ranges::any_of(kEndings, [&](std::string_view e) { return std::string_view(name).ends_with(e); });
}

std::vector<std::string> picturesUnder(const std::string& directory, DirectoryBounds bounds) {
    std::vector<std::string> pictures;
    std::error_code error;
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, error);
    std::size_t entries = 0;
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Hidden entries and files that are no pictures count towards the bound too.
        if (++entries > bounds.maxEntries) break;
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code statusError;
        if (name.starts_with(".")) {
            // Skipping the entry alone would still let the iterator descend into a hidden folder.
            if (entry.is_directory(statusError)) it.disable_recursion_pending();
            continue;
        }
        // Depth is 0 directly under directory, so with maxDepth 16 entries at depth 16 are still
        // looked at, but no folder there is entered.
        if (static_cast<std::size_t>(it.depth()) >= bounds.maxDepth) it.disable_recursion_pending();
        if (entry.is_regular_file(statusError) && looksLikePicture(name)) pictures.push_back(entry.path().string());
    }
    return pictures;
}

} // namespace ripple::saver
