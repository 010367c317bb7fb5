#pragma once

// One output as the session shows it: its layer surface, its presenter and
// the number of the frame it shows. It wants a frame once configured, when
// its last frame's callback has come (or its size in device pixels is no
// longer that of its frames) and the presenter can take one.

#include "platform/MemorySurface.h"
#include "platform/qt/layershell/OutputPresenter.h"
#include "platform/wayland/LayerSurface.h"
#include "platform/wayland/WaylandOutput.h"

#include <cstdint>
#include <memory>

namespace ripple::qt {

class ShownOutput final : private wayland::LayerSurfaceEvents {
public:
    // makePresenter: the output's presenter, made with the surface.
    ShownOutput(wl_compositor* compositor, zwlr_layer_shell_v1* shell, wayland::WaylandOutput& output,
                wayland::LayerRole role, std::unique_ptr<OutputPresenter> presenter, wayland::CallbackFailure& failure);
    ~ShownOutput() override;

    ShownOutput(const ShownOutput&) = delete;
    ShownOutput& operator=(const ShownOutput&) = delete;

    wayland::WaylandOutput& output() const { return output_; }
    // The compositor took the surface away.
    bool isClosed() const { return closed_; }
    bool wantsFrame() const;
    std::uint64_t shownFrame() const { return shownFrame_; }
    // front, frame number frame, becomes the output's picture.
    void show(const MemorySurface& front, std::uint64_t frame);

private:
    void configured() override {}
    void closed() override { closed_ = true; }
    void frameDone() override {}
    std::int32_t deviceWidth() const { return surface_.width() * output_.scale(); }
    std::int32_t deviceHeight() const { return surface_.height() * output_.scale(); }

    wayland::WaylandOutput& output_;
    wayland::LayerSurface surface_;
    std::unique_ptr<OutputPresenter> presenter_; // its buffers go before the surface
    std::uint64_t shownFrame_ = 0;
    bool closed_ = false;
};

} // namespace ripple::qt
