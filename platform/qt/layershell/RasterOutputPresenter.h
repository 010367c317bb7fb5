#pragma once

// The raster presenter of one output: the frame scaled by FrameScaler
// straight into a shared-memory buffer, one write and no copy between. The
// scaler paints the bars only on the first frame of a size and rewrites
// only the picture after; that holds for every buffer of the output, since
// each is either new (a new memfd reads as zeros, black in XRGB8888) or was
// drawn at the same size and fit before, its bars black already. A change
// of size makes new buffers, and the scaler paints every bar again.

#include "platform/qt/display/presenting/FrameScaler.h"
#include "platform/qt/layershell/OutputPresenter.h"
#include "platform/wayland/ShmBuffers.h"

#include <QImage>

#include <utility>
#include <vector>

namespace ripple::qt {

class RasterOutputPresenter final : public OutputPresenter {
public:
    RasterOutputPresenter(wl_shm* shm, FrameFitMode fit, wayland::CallbackFailure& failure);

    bool canPresent(std::int32_t width, std::int32_t height) const override;
    std::int32_t width() const override { return buffers_.width(); }
    std::int32_t height() const override { return buffers_.height(); }
    void present(const MemorySurface& front, wayland::LayerSurface& surface, std::int32_t width, std::int32_t height,
                 std::int32_t scale) override;

private:
    // The image over buffer's memory, made once per buffer: a QImage made
    // for every frame would allocate its header every frame.
    QImage& imageOver(wayland::ShmBuffer& buffer);

    wayland::ShmBuffers buffers_;
    std::vector<std::pair<const wayland::ShmBuffer*, QImage>> images_; // for the buffers of the present size
    FrameScaler scaler_;
};

} // namespace ripple::qt
