#pragma once

// One colour written over a rectangle of a 32-bit image with stores that
// bypass the cache: the least that writing a picture can cost, which the
// floor build's presenter does in place of scaling (RIPPLE_FLOOR_PRESENTER).

#include "platform/qt/display/presenting/FrameScaler.h"

#include <QImage>

#include <cstdint>

namespace ripple::qt {

// Fills area (clipped to target, which holds 32-bit pixels) with colour.
void fillStreamed(QImage& target, const FrameFit& area, std::uint32_t colour);

} // namespace ripple::qt
