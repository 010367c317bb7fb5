/*
 * Tells files apart by device and inode number together, since an inode number is unique only
 * within one device.
 */
#include "exporter/FileIdentity.h"

#include <sys/stat.h>

namespace ripple::exporter {

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

} // namespace ripple::exporter
