#include "tools/StagedFile.h"

#include "platform/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ripple::tools {

namespace {

std::string because(int error) { return std::strerror(error); }

// The folder a path lies in, as a person would name it.
std::filesystem::path folderOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

} // namespace

StagedFile::StagedFile(std::filesystem::path target) : target_(std::move(target)) {
    const std::string name = target_.string();
    struct stat status {};
    if (::stat(target_.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw Failure(name + ": exists and is not a regular file; name a new file or an ordinary one to replace");
    const std::filesystem::path folder = folderOf(target_);
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw Failure(name + ": the folder " + folder.string() + " does not exist");

    // Unique per process, so that two exports to one name never share it.
    staging_ = target_;
    staging_.replace_filename("." + target_.filename().string() + ".part-" + std::to_string(::getpid()));
    fd_ = ::open(staging_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw Failure(name + ": cannot write in " + folder.string() + ": " + because(errno));
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(staging_.c_str());
}

void StagedFile::write(const void* bytes, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t done = ::write(fd_, at, size);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) throw Failure(target_.string() + ": cannot write: " + because(errno));
        at += done;
        size -= static_cast<std::size_t>(done);
    }
}

void StagedFile::commit() {
    // Written through another descriptor (a library's) or this one, the
    // data belong to the one file: syncing it here makes them durable
    // before the name points at them.
    if (::fsync(fd_) != 0) throw Failure(target_.string() + ": cannot write: " + because(errno));
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) throw Failure(target_.string() + ": cannot write: " + because(errno));
    if (::rename(staging_.c_str(), target_.c_str()) != 0)
        throw Failure(target_.string() + ": cannot replace the file: " + because(errno));
    committed_ = true;
}

} // namespace ripple::tools
