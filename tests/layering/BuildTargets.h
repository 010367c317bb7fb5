#pragma once

// The CMake targets of a build, as the build lists them when it is configured
// (tests/layering/CMakeLists.txt writes the list): what each is built from and
// what it links.

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace ripple::layering {

struct BuildTarget {
    std::string name;
    // The folder of its CMakeLists.txt under the source tree, ending in '/'
    // ("ripple/"); empty for the top.
    std::string folder;
    // Its .h and .cpp files under the source tree; generated ones left out.
    std::vector<std::string> sources;
    // An interface library: built from nothing, it only passes on what it
    // links, and whoever links it links those.
    bool bundle = false;
    // What it links itself, as target_link_libraries names it: targets of
    // ours ("ripple_engine") and imported ones ("Qt6::Widgets").
    std::vector<std::string> links;
};

// The targets listed in the file at path, in its order. A Failure when it
// cannot be read.
std::vector<BuildTarget> readBuildTargets(const std::filesystem::path& path);

// The same from text, in the list's form: a fact a line, fields parted by
// tabs ("target <name> <type> <folder>", "source <name> <file>",
// "link <name> <item>").
std::vector<BuildTarget> parseBuildTargets(std::istream& text);

} // namespace ripple::layering
