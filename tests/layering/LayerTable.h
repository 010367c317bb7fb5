#pragma once

// The program's layering, in one table: each library's folder, what it holds
// and the libraries it builds on directly. A folder may include its own
// headers and those of every library that stands below it (the ones it
// builds on, theirs, and so on down); nothing else. The CMake libraries link
// along the same lines.

#include <string_view>
#include <vector>

namespace ripple::layering {

struct Layer {
    // A folder ("platform/qt/display/pacing/") or, where one file of a folder
    // stands apart, that file ("app/main.cpp").
    std::string_view place;
    std::string_view holds;
    // The places of the layers it builds on directly.
    std::vector<std::string_view> buildsOn;
    // May include Qt's headers.
    bool seesQt = false;
    // Its subfolders belong to it too (unless they have a row of their own).
    bool withSubfolders = false;
};

const std::vector<Layer>& layerTable();

// The folders, under the source tree, whose files belong to the libraries.
const std::vector<std::string_view>& libraryRoots();

} // namespace ripple::layering
