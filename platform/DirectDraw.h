#pragma once

// The display interfaces the program calls. They stand for reference-counted
// objects: everything is handed out as shared_ptr, and dropping the last
// reference releases the object. Every operation raises Failure when the call
// itself fails; TestCooperativeLevel and BltFast report a status instead.

#include "platform/ByteGrid.h"
#include "platform/DisplayTypes.h"
#include "platform/Rect.h"

#include <memory>
#include <string>
#include <string_view>

namespace ripple {

class DirectDrawSurface7 {
public:
    virtual ~DirectDrawSurface7() = default;

    // Lock(rectangle, description, DDLOCK_WAIT, 0): fills width, height and
    // bit count of the description. Fails when already locked, when the
    // surface is lost or when the rectangle is not inside the surface.
    virtual void Lock(const RECT& rect, DDSURFACEDESC2& desc, std::int32_t flags, std::int32_t event) = 0;
    // The byte grid of the locked rectangle: (x, y) is byte x of row y of it.
    virtual ByteGrid GetLockedArray() = 0;
    // Fails when the surface is not locked.
    virtual void Unlock(const RECT& rect) = 0;

    virtual std::shared_ptr<DirectDrawSurface7> GetAttachedSurface(std::int32_t caps) = 0;
    virtual void GetSurfaceDesc(DDSURFACEDESC2& desc) = 0;

    virtual void SetFontTransparency(bool transparent) = 0;
    virtual void SetForeColor(Colour colour) = 0;
    virtual void DrawText(std::int32_t x, std::int32_t y, std::string_view text, bool atCurrentPosition) = 0;

    // Copies source's rectangle to (x, y), clipped; returns DD_OK or why not.
    virtual std::int32_t BltFast(std::int32_t x, std::int32_t y, const std::shared_ptr<DirectDrawSurface7>& source,
                                 const RECT& sourceRect, std::int32_t flags) = 0;
    // Shows the back buffer; with DDFLIP_WAIT it waits for the display's refresh.
    virtual void Flip(const std::shared_ptr<DirectDrawSurface7>& target, std::int32_t flags) = 0;
};

using SurfacePtr = std::shared_ptr<DirectDrawSurface7>;

class DirectDrawEnumModes {
public:
    virtual ~DirectDrawEnumModes() = default;
    virtual std::int32_t GetCount() = 0;
    // i from 1 to GetCount(): fills width, height and RGB bit count.
    virtual void GetItem(std::int32_t i, DDSURFACEDESC2& desc) = 0;
};

class DirectDraw7 {
public:
    virtual ~DirectDraw7() = default;

    virtual void SetCooperativeLevel(WindowHandle window, std::int32_t flags) = 0;
    virtual void SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                                std::int32_t refreshRate, std::int32_t flags) = 0;
    virtual SurfacePtr CreateSurface(DDSURFACEDESC2& desc) = 0;
    virtual SurfacePtr CreateSurfaceFromFile(const std::string& path, DDSURFACEDESC2& desc) = 0;
    virtual std::shared_ptr<DirectDrawEnumModes> GetDisplayModesEnum(std::int32_t flags, DDSURFACEDESC2& desc) = 0;
    // DD_OK when exclusive mode is usable now.
    virtual std::int32_t TestCooperativeLevel() = 0;
    virtual void RestoreAllSurfaces() = 0;
    virtual void RestoreDisplayMode() = 0;
};

class DirectX7 {
public:
    virtual ~DirectX7() = default;
    // "" is the default display device.
    virtual std::shared_ptr<DirectDraw7> DirectDrawCreate(const std::string& guid) = 0;
};

} // namespace ripple
