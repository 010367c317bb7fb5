#pragma once

// Reads the #include lines of the libraries' source files and holds them
// against the layering table (LayerTable.h).

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace ripple::layering {

struct Violation {
    std::string file; // under the source tree
    int line = 0;     // 0: the file as a whole
    std::string what;
};

// "file:line: what", as compilers say it.
std::string describe(const Violation& v);

// What is wrong with the include lines of the file at path, whose text is text.
std::vector<Violation> checkFile(std::string_view path, std::istream& text);

// The .h and .cpp files of the library roots of the source tree at root, as
// paths under it, in order.
std::vector<std::string> libraryFiles(const std::filesystem::path& root);

} // namespace ripple::layering
