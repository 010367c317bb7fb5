#pragma once

// The pixel data of the loader's test pictures, from rows of values.

#include <cstdint>
#include <vector>

namespace ripple::test {

// Packs top-down rows of values at bits per pixel (1, 4, 8, 16, 24 or 32; 16
// and 32 little-endian words, 24 as b, g, r of a 0xRRGGBB value) into padded
// rows in file order: bottom-up unless topDown.
std::vector<std::uint8_t> packRows(const std::vector<std::vector<std::uint32_t>>& rows, std::uint16_t bits,
                                   bool topDown);

// A run-length stream for the top-down rows of indices: equal neighbours as
// encoded runs, the rest as absolute runs, end of line after each row and
// end of bitmap at the end. nibbles: RLE4.
std::vector<std::uint8_t> encodeRunLength(const std::vector<std::vector<std::uint32_t>>& rows, bool nibbles);

} // namespace ripple::test
