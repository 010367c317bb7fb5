#include "platform/qt/layershell/ShownOutput.h"

namespace ripple::qt {

ShownOutput::ShownOutput(wl_compositor* compositor, zwlr_layer_shell_v1* shell, wayland::WaylandOutput& output,
                         wayland::LayerRole role, std::unique_ptr<OutputPresenter> presenter,
                         wayland::CallbackFailure& failure)
    : output_(output), surface_(compositor, shell, output, role, *this, failure), presenter_(std::move(presenter)) {}

ShownOutput::~ShownOutput() = default;

bool ShownOutput::wantsFrame() const {
    if (closed_ || !surface_.isConfigured()) return false;
    const std::int32_t width = deviceWidth();
    const std::int32_t height = deviceHeight();
    // A new size is shown at once: a covered output sends no callback, and
    // its configure still wants a buffer of the new size.
    const bool resized = width != presenter_->width() || height != presenter_->height();
    return (resized || !surface_.awaitingFrame()) && presenter_->canPresent(width, height);
}

void ShownOutput::show(const MemorySurface& front, std::uint64_t frame) {
    presenter_->present(front, surface_, deviceWidth(), deviceHeight(), output_.scale());
    shownFrame_ = frame;
}

} // namespace ripple::qt
