#pragma once

// Walks the run-length stream of an RLE4 or RLE8 BMP, checking every step, and
// expands it into one index byte a pixel, so that the decoder sees only plain
// rows: a run that would leave the picture is refused, never clipped, and the
// pixels that the stream skips (end of line, jumps, an early end) are defined.

#include "platform/qt/bitmap/BmpHeaderCheck.h"

#include <vector>

namespace ripple::qt {

struct ExpandedRows {
    std::vector<std::uint8_t> bytes; // bottom row first, as the stream runs
    std::size_t stride = 0;          // the width rounded up to 4 bytes
};

// Skipped pixels are index 0. Raises Failure for a jump or run that leaves
// the picture, a run that needs more data than there is, an index beyond the
// colour table, or a stream without its end-of-bitmap marker.
ExpandedRows expandRunLength(std::span<const std::uint8_t> file, const BmpLayout& layout);

} // namespace ripple::qt
