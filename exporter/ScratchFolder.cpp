/*
 * Ties a uniquely named folder beside a target file to one object's lifetime: the constructor
 * creates it or throws, the destructor deletes it.
 */
#include "exporter/ScratchFolder.h"

#include "platform/Failure.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace ripple::exporter {

ScratchFolder::ScratchFolder(const std::filesystem::path& target) {
    const std::filesystem::path parent = target.parent_path();
    // A bare file name has an empty parent path, which means the current folder.
    const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
    std::string pattern = (folder / ("." + target.filename().string() + ".passes.XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw Failure(target.string() + ": cannot write in " + folder.string() + ": " + std::strerror(errno));
    // mkdtemp has replaced the X's in pattern itself, so only now does it hold the real name.
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored; // nothing more can be done about a folder that will not go
    std::filesystem::remove_all(path_, ignored);
}

} // namespace ripple::exporter
