#pragma once

// A folder for what a render needs on the way and not after: x264's
// statistics between two passes. It is made beside the target, under a
// hidden name mkdtemp makes (new, and open to its owner only), on the
// disk that has room for the video anyway; it goes, with all it holds,
// when the object does, whether the render ended well or not.

#include <filesystem>

namespace ripple::exporter {

class ScratchFolder {
public:
    // Fails, naming target, when the folder cannot be made.
    explicit ScratchFolder(const std::filesystem::path& target);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace ripple::exporter
