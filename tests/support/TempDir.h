#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ripple::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The names of what dir holds, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& dir);

} // namespace ripple::test
