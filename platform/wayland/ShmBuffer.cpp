/*
 * Allocates a frame's pixels in an anonymous memory file, maps them for drawing and describes the
 * same memory to the compositor. The release listener clears the busy flag that markBusy() sets,
 * which makes the buffer free for drawing again.
 */
#include "platform/wayland/ShmBuffer.h"

#include "platform/Failure.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

namespace ripple::wayland {

namespace {

// data is the ShmBuffer itself, so it must keep its address as long as the wl_buffer lives.
void release(void* data, wl_buffer*) {
    ShmBuffer& buffer = *static_cast<ShmBuffer*>(data);
    buffer.failure().run([&] { buffer.receivedRelease(); });
}
const wl_buffer_listener kListener = {release};

[[noreturn]] void refuse(const char* doing) {
    throw Failure(std::string("cannot make a frame buffer for the compositor: ") + doing + ": " + std::strerror(errno));
}

// Closes the memfd once the pool holds it.
struct FileDescriptor {
    // A guard, so the throws after memfd_create close the file too. Closing it on success is
    // harmless: the mapping stays valid, and libwayland duplicates a descriptor it sends.
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

ShmBuffer::ShmBuffer(wl_shm* shm, std::int32_t width, std::int32_t height, CallbackFailure& failure)
    : width_(width), height_(height), stride_(width * 4),
      bytes_(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height)), failure_(failure) {
    // The protocol carries the pool's size as a signed 32-bit number. 1920x1080 takes 7680 * 1080
    // = 8294400 bytes and passes; 30000x20000 would take 2400000000, over 2147483647, and is
    // refused.
    if (width <= 0 || height <= 0 || bytes_ > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw Failure("cannot make a frame buffer of " + std::to_string(width) + "x" + std::to_string(height));
    const FileDescriptor file{::memfd_create("ripple-frame", MFD_CLOEXEC)};
    if (file.fd < 0) refuse("memfd_create");
    if (::ftruncate(file.fd, static_cast<off_t>(bytes_)) != 0) refuse("ftruncate");
    void* mapped = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, file.fd, 0);
    if (mapped == MAP_FAILED) refuse("mmap");
    pixels_ = static_cast<std::uint8_t*>(mapped);
    wl_shm_pool* pool = wl_shm_create_pool(shm, file.fd, static_cast<std::int32_t>(bytes_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride_, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory; the pool itself is not needed again.
    wl_shm_pool_destroy(pool);
    wl_buffer_add_listener(buffer_, &kListener, this);
}

ShmBuffer::~ShmBuffer() {
    wl_buffer_destroy(buffer_);
    ::munmap(pixels_, bytes_);
}

} // namespace ripple::wayland
