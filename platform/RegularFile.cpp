/*
 * Opens a file, judges the open descriptor rather than the path, and reads it whole within a size
 * fixed at opening. Both ways in, the public constructor and openIfPresent, pass the result of
 * openWithoutBlocking to the private constructor, which makes the checks and records the size. The
 * object owns the descriptor until it is destroyed or moved from.
 */
#include "platform/RegularFile.h"

#include "platform/Failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace ripple {

namespace {

std::string reasonFor(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case ELOOP: return "too many levels of symbolic links";
    case EISDIR: return "not a file";
    default: return std::string("cannot be read (") + std::strerror(error) + ")";
    }
}

// ENOTDIR counts too: a component in the middle of the path is not a directory, so nothing can
// exist below it.
bool nothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

} // namespace

RegularFile::Opened RegularFile::openWithoutBlocking(const std::string& path) {
    // O_NONBLOCK: opening a FIFO with no writer, or a device, returns at once
    // instead of waiting; what it is, is then told by fstat on what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // errno is saved at once, before another call can overwrite it.
    return {fd, fd < 0 ? errno : 0};
}

RegularFile::RegularFile(const std::string& path, std::int64_t maxBytes)
    : RegularFile(path, maxBytes, openWithoutBlocking(path)) {}

std::optional<RegularFile> RegularFile::openIfPresent(const std::string& path, std::int64_t maxBytes) {
    const Opened opened = openWithoutBlocking(path);
    // Only absence becomes an empty result; other errors, such as a denied permission, go on to
    // the constructor and raise Failure there.
    if (opened.fd < 0 && nothingThere(opened.error)) return std::nullopt;
    return RegularFile(path, maxBytes, opened);
}

RegularFile::RegularFile(const std::string& path, std::int64_t maxBytes, Opened opened) : path_(path), fd_(opened.fd) {
    if (fd_ < 0) throw Failure(path_ + ": " + reasonFor(opened.error));
    // The descriptor is closed on every way out below, as the destructor
    // does not run for a constructor that throws.
    const auto refuse = [&](const std::string& reason) {
        ::close(fd_);
        throw Failure(path_ + ": " + reason);
    };
    struct stat status {};
    // The reason text is built before refuse runs, so its close cannot disturb the errno being
    // reported.
    if (::fstat(fd_, &status) != 0) refuse(reasonFor(errno));
    if (!S_ISREG(status.st_mode)) refuse("not a file");
    // A file of exactly maxBytes is accepted.
    if (status.st_size > maxBytes)
        refuse("file is too large (" + std::to_string(status.st_size) + " bytes, at most " + std::to_string(maxBytes) +
               ")");
    size_ = static_cast<std::size_t>(status.st_size);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t RegularFile::readInto(std::span<std::uint8_t> destination) const {
    if (destination.size() <= size_) throw Failure(path_ + ": no room to read the file into");
    std::size_t filled = 0;
    while (filled < destination.size()) {
        // Reads at an explicit offset, so the descriptor's own position never moves and each call
        // starts from the beginning of the file.
        const ssize_t got =
            ::pread(fd_, destination.data() + filled, destination.size() - filled, static_cast<off_t>(filled));
        if (got < 0) {
            // A signal interrupted the read before any data came; the same offset is tried again.
            if (errno == EINTR) continue;
            throw Failure(path_ + ": " + reasonFor(errno));
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // With size_ 10 and room for 11, an eleventh byte shows growth. A file that shrank is no
    // failure: the smaller count is returned.
    if (filled > size_) throw Failure(path_ + ": file is too large (it grew while read)");
    return filled;
}

} // namespace ripple
