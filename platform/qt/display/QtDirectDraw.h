#pragma once

// The root object and the DirectDraw object of the emulated display.

#include "platform/DirectDraw.h"
#include "platform/DisplayModes.h"
#include "platform/qt/display/FlipChainSurface.h"
#include "platform/qt/display/ScreenDevice.h"

#include <memory>
#include <optional>

namespace ripple::qt {

class QtDirectX7 final : public DirectX7 {
public:
    explicit QtDirectX7(std::shared_ptr<ScreenDevice> device) : device_(std::move(device)) {}
    // "" is the emulated display; there is no other device.
    std::shared_ptr<DirectDraw7> DirectDrawCreate(const std::string& guid) override;

private:
    std::shared_ptr<ScreenDevice> device_;
};

// Cooperative levels: DDSCL_NORMAL (8) and full-screen exclusive (81). At the
// exclusive level the object holds the screen through its window, may set
// one of the listed modes and make the flipping chain for it. When its
// window is deactivated the chain is lost until RestoreAllSurfaces, and
// TestCooperativeLevel reports kStatusNotExclusive until the window is active
// again, each time after waiting for one refresh (when paced), so that a loop
// asking for it does not spin. At the normal level it reports DD_OK.
class QtDirectDraw final : public DirectDraw7, public ScreenHolder, public std::enable_shared_from_this<QtDirectDraw> {
public:
    explicit QtDirectDraw(std::shared_ptr<ScreenDevice> device);
    ~QtDirectDraw() override;

    void SetCooperativeLevel(WindowHandle window, std::int32_t flags) override;
    void SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::int32_t refreshRate,
                        std::int32_t flags) override;
    SurfacePtr CreateSurface(DDSURFACEDESC2& desc) override;
    SurfacePtr CreateSurfaceFromFile(const std::string& path, DDSURFACEDESC2& desc) override;
    std::shared_ptr<DirectDrawEnumModes> GetDisplayModesEnum(std::int32_t flags, DDSURFACEDESC2& desc) override;
    std::int32_t TestCooperativeLevel() override;
    void RestoreAllSurfaces() override;
    void RestoreDisplayMode() override;

    bool exclusive() const override { return level_ == kFullScreenExclusiveLevel; }
    void screenLost() noexcept override;

private:
    void loseChain() noexcept;

    std::shared_ptr<ScreenDevice> device_;
    std::int32_t level_ = 0;
    WindowHandle window_ = 0;
    std::optional<DisplayMode> mode_;
    std::weak_ptr<FlipChainSurface> primary_;
    std::weak_ptr<FlipChainSurface> back_;
};

} // namespace ripple::qt
