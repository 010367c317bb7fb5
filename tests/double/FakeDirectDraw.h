#pragma once

// Fakes of the display interfaces. They keep the rules the real display keeps
// (levels, listed modes, descriptions, locking, lost surfaces) and record every
// call in the shared log. Flip never waits.

#include "platform/DirectDraw.h"
#include "platform/MemorySurface.h"

#include <memory>
#include <string>
#include <vector>

namespace ripple::fake {

struct FakeWorld;

// A text drawn on a surface, as it would look: where, what, in which colour,
// and whether the picture shows through around its strokes.
struct DrawnText {
    std::int32_t x;
    std::int32_t y;
    std::string text;
    Colour colour;
    bool transparent;
};

class FakeSurface : public MemorySurface {
public:
    // A primary surface gets its back buffer as `attached`.
    FakeSurface(std::shared_ptr<FakeWorld> world, std::string name, std::int32_t width, std::int32_t height,
                std::int32_t bitsPerPixel, std::int32_t caps, std::shared_ptr<FakeSurface> attached = {});

    void Lock(const RECT& rect, DDSURFACEDESC2& desc, std::int32_t flags, std::int32_t event) override;
    ByteGrid GetLockedArray() override;
    void Unlock(const RECT& rect) override;
    SurfacePtr GetAttachedSurface(std::int32_t caps) override;
    void GetSurfaceDesc(DDSURFACEDESC2& desc) override;
    void SetFontTransparency(bool transparent) override;
    void SetForeColor(Colour colour) override;
    // Draws nothing; keeps the text as drawn.
    void DrawText(std::int32_t x, std::int32_t y, std::string_view text, bool atCurrentPosition) override;
    std::int32_t BltFast(std::int32_t x, std::int32_t y, const SurfacePtr& source, const RECT& sourceRect,
                         std::int32_t flags) override;
    // Swaps the contents of this primary and its back buffer.
    void Flip(const SurfacePtr& target, std::int32_t flags) override;

    const std::string& name() const { return name_; }
    const std::vector<DrawnText>& texts() const { return texts_; }
    std::uint8_t at(std::int32_t x, std::int32_t y) const { return bits()[y * pitch() + x]; }

private:
    std::shared_ptr<FakeWorld> world_;
    std::string name_;
    std::shared_ptr<FakeSurface> attached_;
    std::vector<DrawnText> texts_;
    bool inLock_ = false;
};

class FakeEnumModes : public DirectDrawEnumModes {
public:
    FakeEnumModes(std::shared_ptr<FakeWorld> world, std::vector<DDSURFACEDESC2> items);
    std::int32_t GetCount() override;
    void GetItem(std::int32_t i, DDSURFACEDESC2& desc) override;

private:
    std::shared_ptr<FakeWorld> world_;
    std::vector<DDSURFACEDESC2> items_;
};

class FakeDirectDraw7 : public DirectDraw7 {
public:
    explicit FakeDirectDraw7(std::shared_ptr<FakeWorld> world);

    // Any live window, flags 8 or 81. 81 is needed before a mode, the primary
    // surface or RestoreAllSurfaces; going from 81 to 8 loses the flipping chain.
    void SetCooperativeLevel(WindowHandle window, std::int32_t flags) override;
    void SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::int32_t refreshRate,
                        std::int32_t flags) override;
    SurfacePtr CreateSurface(DDSURFACEDESC2& desc) override;
    SurfacePtr CreateSurfaceFromFile(const std::string& path, DDSURFACEDESC2& desc) override;
    std::shared_ptr<DirectDrawEnumModes> GetDisplayModesEnum(std::int32_t flags, DDSURFACEDESC2& desc) override;
    std::int32_t TestCooperativeLevel() override;
    void RestoreAllSurfaces() override;
    void RestoreDisplayMode() override;

    std::int32_t level() const { return level_; }

private:
    std::shared_ptr<FakeWorld> world_;
    std::int32_t level_ = 0;
};

class FakeDirectX7 : public DirectX7 {
public:
    explicit FakeDirectX7(std::shared_ptr<FakeWorld> world) : world_(std::move(world)) {}
    std::shared_ptr<DirectDraw7> DirectDrawCreate(const std::string& guid) override;

private:
    std::shared_ptr<FakeWorld> world_;
};

} // namespace ripple::fake
