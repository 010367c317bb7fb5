#pragma once

// The program's backdrop: a city at sunset above a glowing perspective grid.
// It is drawn to make the sideways ripple easy to follow: building edges,
// lit windows, antennas, grid lines and palm trunks give many sharp vertical
// features, and the sky and sun give broad bands of colour.

#include "platform/ByteGrid.h"

#include <cstdint>

namespace ripple::tools {

inline constexpr std::int32_t kBackdropWidth = 640;
inline constexpr std::int32_t kBackdropHeight = 480;

// Indices into the display's default palette; the same bytes on every run.
OwnedByteGrid paintBackdrop();

} // namespace ripple::tools
