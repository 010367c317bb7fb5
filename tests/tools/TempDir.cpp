/*
 * Creates a uniquely named temporary directory and removes it with its contents on destruction.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace ripple::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ripple-tools-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace ripple::test
