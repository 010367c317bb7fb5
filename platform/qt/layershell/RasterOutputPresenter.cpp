#include "platform/qt/layershell/RasterOutputPresenter.h"

#include "platform/wayland/LayerSurface.h"

namespace ripple::qt {

RasterOutputPresenter::RasterOutputPresenter(wl_shm* shm, OutputFit fit, wayland::CallbackFailure& failure)
    : buffers_(shm, failure) {
    // The scaler fits the frame inside the output; when it learns to cover
    // the output, OutputFit::Cover is to be handed to it here.
    static_cast<void>(fit);
}

bool RasterOutputPresenter::canPresent(std::int32_t width, std::int32_t height) const {
    // A new size comes with new buffers, none of them held.
    return width != buffers_.width() || height != buffers_.height() || buffers_.hasFree();
}

void RasterOutputPresenter::present(const MemorySurface& front, wayland::LayerSurface& surface, std::int32_t width,
                                    std::int32_t height, std::int32_t scale) {
    buffers_.resize(width, height);
    wayland::ShmBuffer* buffer = buffers_.free();
    if (buffer == nullptr) return; // canPresent() said no
    // Over the buffer's own memory: the scaler writes where the compositor reads.
    QImage target(buffer->pixels(), buffer->width(), buffer->height(), buffer->stride(), QImage::Format_RGB32);
    scaler_.render(front, target);
    buffer->markBusy();
    surface.show(buffer->buffer(), scale);
}

} // namespace ripple::qt
