#pragma once

// Frames into the planes an H.264 video carries: BT.709 luma and colour
// difference in the studio range (16 to 235, 16 to 240), colour at half the
// resolution in both directions, each sample from the average of the 2x2
// pixels under it. The palette lookup is done here, on our own palette, so
// the video starts from exactly the colours the display shows.

#include "exporter/FrameSink.h"

#include <cstddef>
#include <cstdint>

namespace ripple::exporter {

struct YuvPlanes {
    std::uint8_t* y;
    std::ptrdiff_t yPitch;
    std::uint8_t* u;
    std::ptrdiff_t uPitch;
    std::uint8_t* v;
    std::ptrdiff_t vPitch;
};

// frame's width and height are even.
void convertToYuv420(const FramePixels& frame, const YuvPlanes& planes);

} // namespace ripple::exporter
