#pragma once

// A picture file's bytes, read whole into memory of their own (a private
// anonymous mapping) that is given back to the system piece by piece as the
// decoder leaves it behind: the largest file allowed and the picture decoded
// from it are then never both whole in memory at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ripple::qt {

class PictureBytes {
public:
    // The bytes of path. Raises Failure "<path>: <reason>" when the path
    // names nothing, something other than a regular file, or a file larger
    // than maxBytes, or when reading fails. Only as much memory as the file
    // holds is taken; running out of it is a Failure too.
    PictureBytes(const std::string& path, std::int64_t maxBytes);
    ~PictureBytes();
    PictureBytes(const PictureBytes&) = delete;
    PictureBytes& operator=(const PictureBytes&) = delete;

    std::span<const std::uint8_t> bytes() const { return {memory_, size_}; }

    // The pages that lie wholly below offset go back to the system; reading
    // them afterwards gives zeros. An offset past the end gives back all.
    void releaseBefore(std::size_t offset);

private:
    std::uint8_t* memory_ = nullptr;
    std::size_t mapped_ = 0;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};

} // namespace ripple::qt
