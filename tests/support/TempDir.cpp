/*
 * Ties a uniquely named directory to an object's lifetime and lists directories in a stable order.
 */
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace ripple::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ripple-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so path_ is taken afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace ripple::test
