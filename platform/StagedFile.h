#pragma once

// A file that appears under its name only when it is complete: the BMP
// writer's pictures and the exporter's animations. It is written beside the
// target (a rename never crosses file systems) under a hidden name that
// mkostemp makes: unpredictable, and created anew (O_EXCL, so nothing
// already there, a link planted in a shared folder or a file left by a
// killed run, is ever opened or followed). commit() makes the data durable
// and renames the file over the target; until then the target keeps
// whatever it held, and a StagedFile that goes without commit() removes what
// it made.

#include <cstddef>
#include <filesystem>
#include <sys/types.h>

namespace ripple {

// The calls commit() and write() make on the file system, in this order:
// write (any number), syncFile, rename, syncFolder. The real ones are
// realStagingCalls(); a test passes its own to watch the order or make one
// fail. Each returns what the system call of that name does.
class StagingCalls {
public:
    virtual ~StagingCalls() = default;
    virtual ssize_t write(int fd, const void* bytes, std::size_t size) const;
    virtual int syncFile(int fd) const;
    virtual int rename(const char* from, const char* to) const;
    virtual int syncFolder(int fd) const;
};

const StagingCalls& realStagingCalls();

class StagedFile {
public:
    // Creates the hidden file, readable and writable by its owner only while
    // it is incomplete. Fails, naming target, when the target's folder does
    // not exist, cannot be written, or the target exists and is not a
    // regular file (a device, a folder): nothing is then made.
    explicit StagedFile(std::filesystem::path target, const StagingCalls& calls = realStagingCalls());
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& stagingPath() const { return staging_; }
    // A name that opens this very file even if its hidden name is taken
    // over: for a library that opens the file itself.
    std::filesystem::path descriptorPath() const;

    // Appends bytes at the end of what this object wrote; raises a Failure
    // naming the target when the file system refuses them.
    void write(const void* bytes, std::size_t size);

    // Gives the file the mode a newly created one gets (0666 less the
    // umask), makes its data durable, renames it over the target and makes
    // the rename durable.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path staging_;
    const StagingCalls& calls_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace ripple
