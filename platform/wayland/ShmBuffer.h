#pragma once

// One XRGB8888 buffer in shared memory: a memfd of its own, mapped here and
// handed to the compositor as a wl_buffer. A new memfd reads as zeros, which
// is black in XRGB8888. Busy from the moment it is attached until the
// compositor releases it; never written while busy.

#include "platform/wayland/CallbackFailure.h"

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

namespace ripple::wayland {

class ShmBuffer {
public:
    // Fails (Failure) when the memory cannot be had.
    ShmBuffer(wl_shm* shm, std::int32_t width, std::int32_t height, CallbackFailure& failure);
    ~ShmBuffer();

    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return buffer_; }
    std::uint8_t* pixels() const { return pixels_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t stride() const { return stride_; }
    bool busy() const { return busy_; }
    // Attached: the compositor holds it until it says otherwise.
    void markBusy() { busy_ = true; }

    // The listener's entry.
    void receivedRelease() { busy_ = false; }
    CallbackFailure& failure() const { return failure_; }

private:
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t stride_;
    std::size_t bytes_;
    std::uint8_t* pixels_ = nullptr;
    wl_buffer* buffer_ = nullptr;
    bool busy_ = false;
    CallbackFailure& failure_;
};

} // namespace ripple::wayland
