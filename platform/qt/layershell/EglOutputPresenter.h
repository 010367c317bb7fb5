#pragma once

// The OpenGL presenter of one output: EglSurfacePresenter on the output's
// layer surface, made with the first frame (the surface's size in device
// pixels known by then) and resized with the output. Its failures, from
// the making on, raise Failure out of present(); the choice of presenters
// (OutputPresenterChoice) then draws the output with the CPU.

#include "platform/egl/EglSurfacePresenter.h"
#include "platform/qt/layershell/OutputPresenter.h"

#include <memory>

struct wl_display;

namespace ripple::qt {

class EglOutputPresenter final : public OutputPresenter {
public:
    EglOutputPresenter(wl_display* connection, egl::EglSurfacePresenter::Settings settings);

    // OpenGL holds no buffers of ours: a frame can always be drawn.
    bool canPresent(std::int32_t, std::int32_t) const override { return true; }
    std::int32_t width() const override { return width_; }
    std::int32_t height() const override { return height_; }
    void present(const MemorySurface& front, wayland::LayerSurface& surface, std::int32_t width, std::int32_t height,
                 std::int32_t scale) override;

private:
    wl_display* connection_;
    egl::EglSurfacePresenter::Settings settings_;
    std::unique_ptr<egl::EglSurfacePresenter> egl_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

} // namespace ripple::qt
