#pragma once

// Builds BMP files in memory for the loader's tests, field by field, so that
// each test can write a valid picture of any variant or break one field.

#include "platform/DisplayTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ripple::test {

using Bytes = std::vector<std::uint8_t>;

struct BmpFixture {
    std::uint32_t headerSize = 40; // 12, 40, 52, 56, 108, 124 (or anything, to break it)
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: top-down
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::vector<Colour> palette;
    std::optional<std::uint32_t> coloursUsed;  // unset: the palette's size
    std::array<std::uint32_t, 3> masks{};      // written for BITFIELDS, and always in 52+ byte headers
    Bytes pixels;                              // exactly as they go into the file
    std::optional<std::uint32_t> pixelOffset;  // unset: right after the colour table
    std::optional<std::uint32_t> declaredSize; // unset: the true size
    std::optional<std::uint32_t> imageSize;    // unset: the pixel data's size

    Bytes build() const;
};

// Packs top-down rows of values at bits per pixel (1, 4, 8, 16, 24 or 32; 16
// and 32 little-endian words, 24 as b, g, r of a 0xRRGGBB value) into padded
// rows in file order: bottom-up unless topDown.
Bytes packRows(const std::vector<std::vector<std::uint32_t>>& rows, std::uint16_t bits, bool topDown);

// A run-length stream for the top-down rows of indices: equal neighbours as
// encoded runs, the rest as absolute runs, end of line after each row and
// end of bitmap at the end. nibbles: RLE4.
Bytes encodeRunLength(const std::vector<std::vector<std::uint32_t>>& rows, bool nibbles);

} // namespace ripple::test
