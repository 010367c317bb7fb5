#pragma once

// A file that appears under its name only when it is complete. It is written
// beside the target under a hidden name (a rename never crosses file
// systems) and renamed over the target by commit(); until then the target
// keeps whatever it held, and a StagedFile that goes without commit()
// removes what it wrote.

#include <filesystem>

namespace ripple::tools {

class StagedFile {
public:
    // Creates the hidden file. Fails, naming target, when the target's folder
    // does not exist, cannot be written, or the target exists and is not a
    // regular file (a device, a folder): nothing is then made.
    explicit StagedFile(std::filesystem::path target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& stagingPath() const { return staging_; }

    // Appends bytes at the end of what this object wrote; raises a Failure
    // naming the target when the file system refuses them.
    void write(const void* bytes, std::size_t size);

    // Makes what the staging file holds durable and renames it over the
    // target.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path staging_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace ripple::tools
