#include "platform/qt/layershell/RasterOutputPresenter.h"

#include "platform/wayland/LayerSurface.h"

namespace ripple::qt {

RasterOutputPresenter::RasterOutputPresenter(wl_shm* shm, FrameFitMode fit, wayland::CallbackFailure& failure)
    : buffers_(shm, failure) {
    images_.reserve(wayland::ShmBuffers::kMostCount);
    scaler_.setFitMode(fit);
}

bool RasterOutputPresenter::canPresent(std::int32_t width, std::int32_t height) const {
    // A new size comes with new buffers, none of them held.
    return width != buffers_.width() || height != buffers_.height() || buffers_.hasFree();
}

void RasterOutputPresenter::present(const MemorySurface& front, wayland::LayerSurface& surface, std::int32_t width,
                                    std::int32_t height, std::int32_t scale) {
    // A new size makes new buffers, which may come where old ones were.
    if (width != buffers_.width() || height != buffers_.height()) images_.clear();
    buffers_.resize(width, height);
    wayland::ShmBuffer* buffer = buffers_.free();
    if (buffer == nullptr) return; // canPresent() said no
    scaler_.render(front, imageOver(*buffer));
    buffer->markBusy();
    surface.show(buffer->buffer(), scale);
}

QImage& RasterOutputPresenter::imageOver(wayland::ShmBuffer& buffer) {
    for (auto& [over, image] : images_)
        if (over == &buffer) return image;
    // Over the buffer's own memory: the scaler writes where the compositor reads.
    images_.emplace_back(
        &buffer, QImage(buffer.pixels(), buffer.width(), buffer.height(), buffer.stride(), QImage::Format_RGB32));
    return images_.back().second;
}

} // namespace ripple::qt
