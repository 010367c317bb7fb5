#pragma once

// The program's layering, in one table: each place of the source tree that
// holds code, what it holds and the places it builds on directly. A place may
// include its own headers and those of every place that stands below it (the
// ones it builds on, theirs, and so on down); nothing else. The CMake targets
// link along the same lines (LinkCheck.h).

#include <string_view>
#include <vector>

namespace ripple::layering {

struct Layer {
    // A folder ("platform/qt/display/pacing/"); where one file of a folder
    // stands apart, that file ("app/main.cpp"); where a header and its source
    // stand apart, the two by their common name ("app/CommandLine" holds
    // app/CommandLine.h and app/CommandLine.cpp).
    std::string_view place;
    std::string_view holds;
    // The places of the layers it builds on directly.
    std::vector<std::string_view> buildsOn;
    // May include Qt's headers and link Qt's libraries.
    bool seesQt = false;
    // Its subfolders belong to it too (unless they have a row of their own).
    bool withSubfolders = false;
};

const std::vector<Layer>& layerTable();

// The places whose files are held against the table: folders under the
// source tree, walked with their subfolders, and the rows of single sources
// that stand outside them. Every file found must be in a row.
const std::vector<std::string_view>& libraryRoots();

// The folder of the tests. Its code is in no layer, but for the rows that
// name parts of it (the picture writers the seed maker shares): a CMake
// target built from it alone is a test and no layer of the table.
inline constexpr std::string_view kTestsFolder = "tests/";

} // namespace ripple::layering
