#pragma once

// An output's buffers, all of one size: two made with the size, a third
// when both are still held by the compositor, and no more; a frame then
// waits for a release.

#include "platform/wayland/CallbackFailure.h"
#include "platform/wayland/ShmBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

struct wl_shm;

namespace ripple::wayland {

class ShmBuffers {
public:
    static constexpr std::size_t kFirstCount = 2;
    static constexpr std::size_t kMostCount = 3;

    // A frame waiting for a release is the caller's to retry once the
    // compositor's events have been dispatched.
    ShmBuffers(wl_shm* shm, CallbackFailure& failure);

    // Buffers of width x height pixels from now on: the old ones are
    // destroyed (the compositor keeps what it shows until the next commit).
    void resize(std::int32_t width, std::int32_t height);
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // A buffer the compositor does not hold, made if need be; null when all
    // may be made are held.
    ShmBuffer* free();
    // Whether free() would give one.
    bool hasFree() const;

private:
    void add();
    std::vector<bool>& busyFlags() const;

    wl_shm* shm_;
    CallbackFailure& failure_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
    mutable std::vector<bool> busy_; // kept for the choice, so that asking allocates nothing
};

} // namespace ripple::wayland
