/*
 * Performs a flip in a fixed order, with any wait for the refresh finished before the pages
 * change.
 */
#include "platform/qt/display/presenting/PacedFlip.h"

namespace ripple::qt {

void waitForPace(const FlipPace& pace, const FramePresenter* presenter) {
    const bool swapPaces = presenter != nullptr && presenter->pacesFlips();
    // Without a presenter swapPaces is false, so a refresh that is set still paces the flip.
    if (pace.refresh != nullptr && (pace.refreshPacesEveryFlip || !swapPaces)) pace.refresh->waitForNextRefresh();
}

void pacedFlip(const FlipPace& pace, FramePresenter* presenter, const std::shared_ptr<MemorySurface>& front,
               MemorySurface& back, bool wait) {
    if (wait) waitForPace(pace, presenter);
    // Must precede showFrame, which gets this same front object with its new pixels.
    front->swapPixels(back);
    if (presenter != nullptr) presenter->showFrame(front);
    if (pace.refresh != nullptr) pace.refresh->framePresented();
}

} // namespace ripple::qt
