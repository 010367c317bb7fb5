#pragma once

// Checks that every pixel of an uncompressed 1, 4 or 8-bit BMP names an entry
// of its colour table: a decoder would otherwise invent a colour for it.

#include "platform/qt/bitmap/BmpHeaderCheck.h"

namespace ripple::qt {

// Raises Failure ("index beyond the palette ...") for the first pixel whose
// index is not below the number of colours. Only the width's pixels of each
// row count, not the padding. Does nothing above 8 bits.
void checkPaletteIndices(std::span<const std::uint8_t> file, const BmpLayout& layout);

} // namespace ripple::qt
