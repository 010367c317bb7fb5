#pragma once

// The picture files under the user's image directory, searched as the
// daemon's own programs search it: every folder below, hidden ones left out.
// The search is bounded, so that a directory naming the whole file system
// costs a moment, not minutes: past the bounds the pictures found so far are
// the choice.

#include <cstddef>
#include <string>
#include <vector>

namespace ripple::saver {

struct DirectoryBounds {
    std::size_t maxEntries = 100000; // files and folders looked at
    std::size_t maxDepth = 16;
};

// The picture files (by their names' endings) under directory, in no
// particular order; none when it is no directory or cannot be read. Links to
// folders are not followed: they could lead round in a circle.
std::vector<std::string> picturesUnder(const std::string& directory, DirectoryBounds bounds = {});

// Whether the file's name ends as a picture the loader reads does.
bool looksLikePicture(const std::string& fileName);

} // namespace ripple::saver
