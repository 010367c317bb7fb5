#pragma once

// The flipping chain of the emulated display: the primary surface (the front
// buffer, on screen) and its one back buffer. Both keep their pixels in
// memory; at a flip the device exchanges them, as a page flip exchanges the
// two pages, and shows the new front.

#include "platform/MemorySurface.h"

#include <memory>
#include <utility>

namespace ripple::qt {

class ScreenDevice;
class ScreenHolder;

class FlipChainSurface final : public MemorySurface, public std::enable_shared_from_this<FlipChainSurface> {
public:
    // Primary and back buffer of width x height at bitsPerPixel, made by
    // holder, the display object that shows them on device.
    static std::pair<std::shared_ptr<FlipChainSurface>, std::shared_ptr<FlipChainSurface>>
    makeChain(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::weak_ptr<ScreenDevice> device,
              std::weak_ptr<const ScreenHolder> holder);

    FlipChainSurface(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::int32_t caps,
                     std::weak_ptr<ScreenDevice> device, std::weak_ptr<const ScreenHolder> holder);

    // On the primary, DDSCAPS_BACKBUFFER gives the back buffer.
    SurfacePtr GetAttachedSurface(std::int32_t caps) override;
    void GetSurfaceDesc(DDSURFACEDESC2& desc) override;
    void DrawText(std::int32_t x, std::int32_t y, std::string_view text, bool atCurrentPosition) override;
    // On the primary only: target none (or the back buffer).
    void Flip(const SurfacePtr& target, std::int32_t flags) override;

    bool isPrimary() const { return back_ != nullptr; }

private:
    std::shared_ptr<FlipChainSurface> back_; // set on the primary only
    // Neither is kept alive by its surfaces: a chain whose display object has
    // been released no longer flips.
    std::weak_ptr<ScreenDevice> device_;
    std::weak_ptr<const ScreenHolder> holder_;
};

} // namespace ripple::qt
