#pragma once

// A surface whose pixels live in ordinary memory, with the locking rules of a
// real display surface: Lock of a locked surface fails, Unlock of a surface
// that is not locked fails, and a lost surface refuses Lock until restored.
// The display's surfaces build on it; on its own it is the 8-bit
// system-memory surface that the ripple rewrites.

#include "platform/DirectDraw.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ripple {

class MemorySurface : public DirectDrawSurface7 {
public:
    // bitsPerPixel is 8, 16 or 32; width and height are at least 1.
    MemorySurface(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel = 8,
                  std::int32_t caps = DDSCAPS_SYSTEMMEMORY);

    void Lock(const RECT& rect, DDSURFACEDESC2& desc, std::int32_t flags, std::int32_t event) override;
    ByteGrid GetLockedArray() override;
    void Unlock(const RECT& rect) override;

    SurfacePtr GetAttachedSurface(std::int32_t caps) override;
    void GetSurfaceDesc(DDSURFACEDESC2& desc) override;

    void SetFontTransparency(bool transparent) override;
    void SetForeColor(Colour colour) override;
    void DrawText(std::int32_t x, std::int32_t y, std::string_view text, bool atCurrentPosition) override;

    // Memory-to-memory copy between surfaces of the same format, clipped to
    // both surfaces. Reports kStatusSurfaceLost, kStatusWrongFormat or
    // kStatusInvalidRect instead of copying when it cannot.
    std::int32_t BltFast(std::int32_t x, std::int32_t y, const SurfacePtr& source, const RECT& sourceRect,
                         std::int32_t flags) override;
    void Flip(const SurfacePtr& target, std::int32_t flags) override;

    // Not part of the display interface: used by the display that owns the surface.
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t bitsPerPixel() const { return bitsPerPixel_; }
    std::int32_t bytesPerPixel() const { return bitsPerPixel_ / 8; }
    std::ptrdiff_t pitch() const { return pitch_; }
    std::uint8_t* bits() { return pixels_.data(); }
    const std::uint8_t* bits() const { return pixels_.data(); }
    bool isLocked() const { return locked_.has_value(); }
    bool isLost() const { return lost_; }
    // A lost surface's contents are gone: it is cleared, and refuses Lock
    // until restore().
    void markLost();
    void restore();
    // Exchanges the pixels of two surfaces of the same size and depth without
    // copying them, as a page flip exchanges front and back buffers.
    void swapPixels(MemorySurface& other);

    bool fontTransparent() const { return fontTransparent_; }
    Colour foreColor() const { return foreColor_; }

protected:
    // Derived surfaces call this before drawing or flipping.
    void requireUsable(const char* operation) const;

private:
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t bitsPerPixel_;
    std::int32_t caps_;
    std::ptrdiff_t pitch_;
    std::vector<std::uint8_t> pixels_;
    std::optional<RECT> locked_;
    bool lost_ = false;
    bool fontTransparent_ = false;
    Colour foreColor_{};
};

} // namespace ripple
