#pragma once

// A file that comes from outside (a picture, the user's preferences), opened
// safely against whatever its path names: the path is opened first, without
// blocking, and only the opened file is judged (a regular file, not too
// large), so that a path swapped for a FIFO or a device between a check and
// the open cannot hang the program or feed it endlessly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ripple {

class RegularFile {
public:
    // Raises Failure "<path>: <reason>" when the path names nothing,
    // something other than a regular file, or a file larger than maxBytes.
    RegularFile(const std::string& path, std::int64_t maxBytes);
    // None when there is nothing at path (no such file, or a link to
    // nothing); every other refusal is a Failure as above.
    static std::optional<RegularFile> openIfPresent(const std::string& path, std::int64_t maxBytes);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The size the file had when it was opened.
    std::size_t size() const { return size_; }

    // Reads the file from its start into destination, which must hold at
    // least size() + 1 bytes: the one more is how a file that grew since it
    // was opened is noticed rather than silently cut. Returns the number of
    // bytes read; raises Failure "<path>: <reason>" when reading fails or the
    // file grew.
    std::size_t readInto(std::span<std::uint8_t> destination) const;

private:
    struct Opened {
        int fd;
        int error;
    };
    RegularFile(const std::string& path, std::int64_t maxBytes, Opened opened);
    static Opened openWithoutBlocking(const std::string& path);

    std::string path_;
    int fd_ = -1;
    std::size_t size_ = 0;
};

} // namespace ripple
