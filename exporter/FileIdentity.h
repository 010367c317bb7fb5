#pragma once

// A file as the file system knows it, whatever name leads to it: the
// exporter compares its outputs with the picture it reads, so that none is
// written over it, under the picture's own name or through a link.

#include <filesystem>
#include <optional>
#include <sys/types.h>

namespace ripple::exporter {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file path leads to, links followed; nothing when there is none.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

} // namespace ripple::exporter
