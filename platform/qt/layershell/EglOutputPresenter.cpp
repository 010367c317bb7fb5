#include "platform/qt/layershell/EglOutputPresenter.h"

#include "platform/wayland/LayerSurface.h"

namespace ripple::qt {

EglOutputPresenter::EglOutputPresenter(wl_display* connection, egl::EglSurfacePresenter::Settings settings)
    : connection_(connection), settings_(std::move(settings)) {}

void EglOutputPresenter::present(const MemorySurface& front, wayland::LayerSurface& surface, std::int32_t width,
                                 std::int32_t height, std::int32_t scale) {
    if (egl_ == nullptr)
        egl_ = std::make_unique<egl::EglSurfacePresenter>(connection_, surface.surface(), width, height, settings_);
    else if (width != width_ || height != height_) egl_->resize(width, height);
    // The size is ours once EGL has it: a failure above leaves the last.
    width_ = width;
    height_ = height;
    // The swap commits: the scale and the frame callback go before it.
    surface.prepareCommit(scale);
    egl_->present(front);
}

} // namespace ripple::qt
