/*
 * Scales each surface into one image allocated up front and reused for every frame.
 */
#include "exporter/ScreenFrames.h"

#include "platform/Failure.h"

#include <string>

namespace ripple::exporter {

ScreenFrames::ScreenFrames(ScreenSize screen) : screen_(screen.width, screen.height, QImage::Format_RGB32) {
    // QImage reports a failed allocation as a null image.
    if (screen_.isNull())
        throw Failure("--screen: not enough memory for a " + std::to_string(screen.width) + "x" +
                      std::to_string(screen.height) + " frame");
}

FramePixels ScreenFrames::show(const MemorySurface& surface) {
    scaler_.render(surface, screen_);
    // The result points into screen_ and owns nothing; false marks 32-bit words, not palette
    // indices.
    return FramePixels{screen_.width(), screen_.height(), screen_.bytesPerLine(), screen_.constBits(), false};
}

} // namespace ripple::exporter
