/*
 * Links a primary surface to its one back buffer and turns a flip of the primary into a call to
 * the screen device. The primary owns the back buffer through back_, and that pointer also tells
 * the two apart: where it is null, both Flip and GetAttachedSurface throw. Device and holder are
 * held weakly and looked up again at each flip, so a surface can outlive either of them.
 */
#include "platform/qt/display/FlipChainSurface.h"

#include "platform/Failure.h"
#include "platform/qt/display/ScreenDevice.h"
#include "platform/qt/windows/TextRenderer.h"

#include <string>

namespace ripple::qt {

namespace {

// Capabilities as the chain reports them.
constexpr std::int32_t kCapsComplex = 8;
constexpr std::int32_t kCapsFlip = 16;
constexpr std::int32_t kBackBufferCaps = DDSCAPS_BACKBUFFER | kCapsFlip | kCapsComplex;
constexpr std::int32_t kDescBackBufferCount = 32;

} // namespace

std::pair<std::shared_ptr<FlipChainSurface>, std::shared_ptr<FlipChainSurface>>
FlipChainSurface::makeChain(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                            std::weak_ptr<ScreenDevice> device, std::weak_ptr<const ScreenHolder> holder) {
    auto primary = std::make_shared<FlipChainSurface>(width, height, bitsPerPixel, kPrimaryCaps, device, holder);
    // Only the primary's back_ is filled in; the back buffer's stays null, so ownership runs one
    // way and no cycle keeps the pair alive.
    primary->back_ = std::make_shared<FlipChainSurface>(width, height, bitsPerPixel, kBackBufferCaps, device, holder);
    return {primary, primary->back_};
}

FlipChainSurface::FlipChainSurface(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                                   std::int32_t caps, std::weak_ptr<ScreenDevice> device,
                                   std::weak_ptr<const ScreenHolder> holder)
    : MemorySurface(width, height, bitsPerPixel, caps), device_(std::move(device)), holder_(std::move(holder)) {}

SurfacePtr FlipChainSurface::GetAttachedSurface(std::int32_t caps) {
    // The caps must equal DDSCAPS_BACKBUFFER exactly: the same bit combined with others is
    // refused.
    if (back_ == nullptr || caps != DDSCAPS_BACKBUFFER)
        throw Failure("GetAttachedSurface: no surface with caps " + std::to_string(caps) + " is attached to this " +
                      (back_ ? "primary surface" : "back buffer"));
    return back_;
}

void FlipChainSurface::GetSurfaceDesc(DDSURFACEDESC2& desc) {
    MemorySurface::GetSurfaceDesc(desc);
    if (isPrimary()) {
        desc.flags |= kDescBackBufferCount;
        desc.backBufferCount = 1;
    }
}

void FlipChainSurface::DrawText(std::int32_t x, std::int32_t y, std::string_view text, bool atCurrentPosition) {
    if (atCurrentPosition) throw Failure("DrawText: drawing at the current position is not supported; give x and y");
    requireUsable("DrawText");
    TextRenderer::instance().draw(*this, x, y, text, foreColor(), fontTransparent());
}

void FlipChainSurface::Flip(const SurfacePtr& target, std::int32_t flags) {
    if (back_ == nullptr) throw Failure("Flip: only the primary surface flips, not its back buffer");
    if (target != nullptr && target != back_) throw Failure("Flip: the target is not this primary's back buffer");
    requireUsable("Flip");
    // Both surfaces are checked before the device is reached, since the flip exchanges their
    // pixels.
    back_->requireUsable("Flip (back buffer)");
    // The locked pointers keep holder and device alive until present returns, even if their last
    // other owner lets go meanwhile.
    const std::shared_ptr<const ScreenHolder> holder = holder_.lock();
    const std::shared_ptr<ScreenDevice> device = device_.lock();
    if (holder == nullptr || device == nullptr)
        throw Failure("Flip: the display object of this surface has been released");
    device->present(*holder, shared_from_this(), *back_, flags);
}

} // namespace ripple::qt
