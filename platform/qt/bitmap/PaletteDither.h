#pragma once

// Error diffusion to the default palette. Qt converts to an indexed format
// only with a palette of its own choosing, never to a fixed one, so this is
// done here: Floyd-Steinberg, serpentine, fully deterministic.

#include "platform/DisplayTypes.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace ripple::qt {

// The same entry as nearestPaletteIndex(), without its search of all 256:
// the cube is a product of per-channel levels, so its nearest entry is the
// nearest level on each channel, and the nearest grey is the one nearest to
// the channels' mean.
std::uint8_t nearestDefaultEntry(Colour colour);

// Writes picture (Format_RGB32) as default-palette indices, one byte a pixel,
// rows pitch bytes apart.
void ditherToDefaultPalette(const QImage& picture, std::uint8_t* out, std::ptrdiff_t pitch);

} // namespace ripple::qt
