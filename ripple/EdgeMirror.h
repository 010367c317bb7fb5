#pragma once

// Where a shifted column reads the captured picture. A column left of the
// picture is mirrored at the left edge (h < 0 becomes |h|); a column at or
// past the width is mirrored the same way at the right edge, so no pixel
// ever comes from the zero-filled part of Backup.

#include <cstdint>

namespace ripple {

// h has already been mirrored at the left edge; W is the captured width.
// A picture narrower than the widest shift can need several reflections:
// they are repeated until h is inside 0..W-1. A one-column picture has only
// column 0 (mirroring at both edges of one column would never settle).
inline std::int32_t mirrorRightEdge(std::int32_t h, std::int32_t W) {
    if (W < 1) return h;
    if (W == 1) return 0;
    while (h >= W) {
        h = 2 * (W - 1) - h;
        if (h < 0) h = -h;
    }
    return h;
}

// Both mirrors, for a column X - shift of any sign.
inline std::int32_t mirroredColumn(std::int32_t h, std::int32_t W) { return mirrorRightEdge(h < 0 ? -h : h, W); }

} // namespace ripple
