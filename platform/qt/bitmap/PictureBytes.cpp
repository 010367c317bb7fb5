#include "platform/qt/bitmap/PictureBytes.h"

#include "platform/Failure.h"
#include "platform/RegularFile.h"

#include <sys/mman.h>
#include <unistd.h>


namespace ripple::qt {

namespace {

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

PictureBytes::PictureBytes(const std::string& path, std::int64_t maxBytes) {
    const RegularFile file(path, maxBytes);
    // One byte more than the file holds, for RegularFile to notice a file
    // that grew since it was opened.
    mapped_ = file.size() + 1;
    void* memory = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw Failure(path + ": out of memory (" + std::to_string(file.size()) + " bytes to read)");
    memory_ = static_cast<std::uint8_t*>(memory);
    try {
        size_ = file.readInto({memory_, mapped_});
    } catch (...) {
        ::munmap(memory_, mapped_);
        throw;
    }
}

PictureBytes::~PictureBytes() { ::munmap(memory_, mapped_); }

void PictureBytes::releaseBefore(std::size_t offset) {
    // Whole pages only: the one the offset falls in may still be read.
    const std::size_t end = offset >= mapped_ ? mapped_ : offset / pageSize() * pageSize();
    if (end <= released_) return;
    // The mapping starts on a page, so released_ is always on one too.
    ::madvise(memory_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

} // namespace ripple::qt
