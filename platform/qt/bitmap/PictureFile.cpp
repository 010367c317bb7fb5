#include "platform/qt/bitmap/PictureFile.h"

#include "platform/Failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace ripple::qt {

namespace {

// Closes the descriptor on every way out.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

std::string reasonFor(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case ELOOP: return "too many levels of symbolic links";
    case EISDIR: return "not a file";
    default: return std::string("cannot be read (") + std::strerror(error) + ")";
    }
}

} // namespace

std::vector<std::uint8_t> readPictureFile(const std::string& path, std::int64_t maxBytes) {
    // O_NONBLOCK: opening a FIFO with no writer, or a device, returns at once
    // instead of waiting; what it is, is then told by fstat on what was opened.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0) throw Failure(path + ": " + reasonFor(errno));
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0) throw Failure(path + ": " + reasonFor(errno));
    if (!S_ISREG(status.st_mode)) throw Failure(path + ": not a file");
    const std::int64_t size = status.st_size;
    if (size > maxBytes)
        throw Failure(path + ": file is too large (" + std::to_string(size) + " bytes, at most " +
                      std::to_string(maxBytes) + ")");

    std::vector<std::uint8_t> bytes;
    try {
        // One byte more than the file holds, so that a file that grew since
        // its size was read is noticed rather than silently cut.
        bytes.resize(static_cast<std::size_t>(size) + 1);
    } catch (const std::bad_alloc&) {
        throw Failure(path + ": out of memory (" + std::to_string(size) + " bytes to read)");
    }
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.fd(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Failure(path + ": " + reasonFor(errno));
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > static_cast<std::size_t>(size)) throw Failure(path + ": file is too large (it grew while read)");
    bytes.resize(filled);
    return bytes;
}

} // namespace ripple::qt
