#pragma once

// The flipping chain of the emulated display: the primary surface (the front
// buffer, on screen) and its one back buffer. Both keep their pixels in
// memory; a flip exchanges them, as a page flip exchanges the two pages, and
// then shows the new front.

#include "platform/MemorySurface.h"

#include <memory>
#include <utility>

namespace ripple::qt {

class FlipChainSurface;

// The display object that made a chain: it decides whether a flip may happen
// now, paces it and shows the result.
class FlipOwner {
public:
    virtual ~FlipOwner() = default;
    // Raises when the chain may not be shown now; otherwise waits as the
    // flags ask (DDFLIP_WAIT: for the display's refresh).
    virtual void beforeFlip(std::int32_t flags) = 0;
    virtual void afterFlip(const std::shared_ptr<FlipChainSurface>& front) = 0;
};

class FlipChainSurface final : public MemorySurface, public std::enable_shared_from_this<FlipChainSurface> {
public:
    // Primary and back buffer of width x height at bitsPerPixel.
    static std::pair<std::shared_ptr<FlipChainSurface>, std::shared_ptr<FlipChainSurface>>
    makeChain(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::weak_ptr<FlipOwner> owner);

    FlipChainSurface(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::int32_t caps,
                     std::weak_ptr<FlipOwner> owner);

    // On the primary, DDSCAPS_BACKBUFFER gives the back buffer.
    SurfacePtr GetAttachedSurface(std::int32_t caps) override;
    void GetSurfaceDesc(DDSURFACEDESC2& desc) override;
    void DrawText(std::int32_t x, std::int32_t y, std::string_view text, bool atCurrentPosition) override;
    // On the primary only: target none (or the back buffer).
    void Flip(const SurfacePtr& target, std::int32_t flags) override;

    bool isPrimary() const { return back_ != nullptr; }

private:
    std::shared_ptr<FlipChainSurface> back_; // set on the primary only
    std::weak_ptr<FlipOwner> owner_;
};

} // namespace ripple::qt
