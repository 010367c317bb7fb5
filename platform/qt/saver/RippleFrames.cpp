/*
 * Gives the shared frame step its buffers and callbacks. show() starts the ripple over a picture,
 * and each step then works with that backdrop and the back buffer. A failure in the ripple unit
 * comes back through rippleFailed, whose stored text is what stops later steps after the ripple.
 */
#include "platform/qt/saver/RippleFrames.h"

#include "platform/DefaultPalette.h"
#include "platform/qt/windows/TextRenderer.h"

#include <exception>

namespace ripple::qt {

namespace {

constexpr std::int32_t kBitsPerPixel = 8;

} // namespace

// The readout sits 20 pixels above the bottom edge: at 460 for a height of 480.
RippleFrames::RippleFrames(saver::SaverMode mode, bool showFrameRate)
    : clock_(nullptr), showFrameRate_(showFrameRate), rScreen_{0, 0, mode.width, mode.height},
      rBack_{0, 0, mode.width, mode.height}, textY_(mode.height - 20), rippleUnit_([this] { rippleFailed(); }) {
    front_ = std::make_shared<MemorySurface>(mode.width, mode.height, kBitsPerPixel, DDSCAPS_SYSTEMMEMORY);
    back_ = std::make_shared<MemorySurface>(mode.width, mode.height, kBitsPerPixel, DDSCAPS_SYSTEMMEMORY);
    back_->SetFontTransparency(true);
    back_->SetForeColor(kWhite);
}

void RippleFrames::show(std::shared_ptr<MemorySurface> picture) {
    SurfacePtr backdrop = std::move(picture);
    float frequency = 0.3f;
    rippleUnit_.InitWave(frequency, backdrop, rScreen_);
    // Set last, so hasPicture() turns true only once InitWave has returned.
    backdrop_ = std::move(backdrop);
}

void RippleFrames::copyBackdrop(const SurfacePtr& backdrop) { back_->BltFast(0, 0, backdrop, rBack_, DDBLTFAST_WAIT); }

void RippleFrames::drawReadout() {
    if (showFrameRate_)
        TextRenderer::instance().draw(*back_, 10, textY_, readout_.Update(clock_), back_->foreColor(), true);
}

void RippleFrames::rippleFailed() {
    // Inside the ripple unit's failure path: the failure being handled is
    // the reason.
    std::string why = "the ripple stopped";
    try {
        if (std::current_exception()) std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        why += std::string(": ") + e.what();
    }
    // Holds text even when no exception was in flight, since an empty string means the ripple goes
    // on.
    rippleFailure_ = std::move(why);
}

} // namespace ripple::qt
