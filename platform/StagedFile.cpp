#include "platform/StagedFile.h"

#include "platform/Failure.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ripple {

namespace {

std::string because(int error) { return std::strerror(error); }

// The folder a path lies in, as a person would name it.
std::filesystem::path folderOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// What open(O_CREAT, 0666) would have given the file. The umask can only be
// read by setting it; nothing else in the process creates files meanwhile.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

ssize_t StagingCalls::write(int fd, const void* bytes, std::size_t size) const { return ::write(fd, bytes, size); }
int StagingCalls::syncFile(int fd) const { return ::fsync(fd); }
int StagingCalls::rename(const char* from, const char* to) const { return ::rename(from, to); }
int StagingCalls::syncFolder(int fd) const { return ::fsync(fd); }

const StagingCalls& realStagingCalls() {
    static const StagingCalls calls;
    return calls;
}

StagedFile::StagedFile(std::filesystem::path target, const StagingCalls& calls)
    : target_(std::move(target)), calls_(calls) {
    const std::string name = target_.string();
    struct stat status {};
    if (::stat(target_.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw Failure(name + ": exists and is not a regular file; name a new file or an ordinary one to replace");
    const std::filesystem::path folder = folderOf(target_);
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw Failure(name + ": the folder " + folder.string() + " does not exist");

    std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) throw Failure(name + ": cannot write in " + folder.string() + ": " + because(errno));
    staging_ = pattern;
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(staging_.c_str());
}

std::filesystem::path StagedFile::descriptorPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

void StagedFile::write(const void* bytes, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t done = calls_.write(fd_, at, size);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) throw Failure(target_.string() + ": cannot write: " + because(errno));
        at += done;
        size -= static_cast<std::size_t>(done);
    }
}

void StagedFile::commit() {
    const std::string name = target_.string();
    // Written through another descriptor (a library's) or this one, the
    // data belong to the one file: syncing it here makes them durable
    // before the name points at them.
    if (::fchmod(fd_, newFileMode()) != 0 || calls_.syncFile(fd_) != 0)
        throw Failure(name + ": cannot write: " + because(errno));
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) throw Failure(name + ": cannot write: " + because(errno));
    if (calls_.rename(staging_.c_str(), target_.c_str()) != 0)
        throw Failure(name + ": cannot replace the file: " + because(errno));
    committed_ = true;

    // The new name is an entry in the folder, durable once the folder is.
    // Some file systems cannot sync a folder (EINVAL); there the rename is as
    // durable as they make it.
    const std::filesystem::path folder = folderOf(target_);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) throw Failure(name + ": cannot sync the folder " + folder.string() + ": " + because(errno));
    const int synced = calls_.syncFolder(folderFd);
    const int error = errno;
    ::close(folderFd);
    if (synced != 0 && error != EINVAL)
        throw Failure(name + ": cannot sync the folder " + folder.string() + ": " + because(error));
}

} // namespace ripple
