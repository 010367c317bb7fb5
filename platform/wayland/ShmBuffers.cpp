/*
 * Keeps the buffers of one output and hands out one that may be drawn into. Each request takes a
 * fresh snapshot of the busy flags and leaves the decision to chooseBuffer; this class only
 * carries it out.
 */
#include "platform/wayland/ShmBuffers.h"

#include "platform/wayland/BufferChoice.h"

namespace ripple::wayland {

ShmBuffers::ShmBuffers(wl_shm* shm, CallbackFailure& failure) : shm_(shm), failure_(failure) {
    buffers_.reserve(kMostCount);
    busy_.reserve(kMostCount);
}

void ShmBuffers::resize(std::int32_t width, std::int32_t height) {
    // An unchanged size keeps the buffers.
    if (width == width_ && height == height_ && !buffers_.empty()) return;
    buffers_.clear();
    // Set before add(), which reads the size from these members.
    width_ = width;
    height_ = height;
    while (buffers_.size() < kFirstCount) add();
}

void ShmBuffers::add() { buffers_.push_back(std::make_unique<ShmBuffer>(shm_, width_, height_, failure_)); }

// The result is the shared busy_ vector, overwritten by the next call; its indexes match those of
// buffers_.
std::vector<bool>& ShmBuffers::busyFlags() const {
    busy_.clear();
    for (const auto& buffer : buffers_) busy_.push_back(buffer->busy());
    return busy_;
}

bool ShmBuffers::hasFree() const { return chooseBuffer(busyFlags(), kMostCount).kind != BufferChoice::Kind::Wait; }

// The buffer stays owned here and is valid until resize() replaces it. Nothing is marked busy;
// that is left to whoever attaches it.
ShmBuffer* ShmBuffers::free() {
    const BufferChoice choice = chooseBuffer(busyFlags(), kMostCount);
    switch (choice.kind) {
    case BufferChoice::Kind::Reuse: return buffers_[choice.index].get();
    case BufferChoice::Kind::Make: add(); return buffers_.back().get();
    case BufferChoice::Kind::Wait: return nullptr;
    }
    return nullptr;
}

} // namespace ripple::wayland
