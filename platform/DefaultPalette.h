#pragma once

// The fixed palette of the emulated 8-bit display.
//
// Entries 0..215 are a 6x6x6 colour cube with the levels 0, 51, 102, 153, 204
// and 255 on each channel (index 36r + 6g + b): an even grid in every
// direction, which is what error diffusion needs to reproduce any colour, and
// it holds exact black (0) and exact white (215), so text drawn in white is
// white. Entries 216..255 are 40 more greys between the cube's six, since
// neutral gradients are where a coarse cube shows bands most.

#include "platform/DisplayTypes.h"

#include <array>
#include <cstdint>

namespace ripple {

using Palette = std::array<Colour, 256>;

const Palette& defaultPalette();

inline constexpr std::uint8_t kPaletteBlack = 0;
inline constexpr std::uint8_t kPaletteWhite = 215;

// The entry nearest to colour (squared distance in RGB; the lower index on a tie).
std::uint8_t nearestPaletteIndex(Colour colour);

} // namespace ripple
