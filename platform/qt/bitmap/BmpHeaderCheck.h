#pragma once

// The structural check of a BMP file, done on the bytes before any pixel is
// read: every size, offset and count the headers claim is checked against the
// file here, so that the decoder reads only bytes that are there and a file
// that lacks some is refused, never filled in.

#include "platform/BmpFormat.h"
#include "platform/DisplayTypes.h"
#include "platform/qt/bitmap/PictureSizeCheck.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ripple::qt {

// What the headers of a checked BMP file say, in a form that no longer
// depends on which of the header kinds the file used.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0; // positive; topDown tells the row order
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kBmpRgb;
    std::array<std::uint32_t, 3> masks{}; // red, green, blue; 16 and 32 bits only
    std::uint32_t alphaMask = 0;          // BITFIELDS in the headers that have one; 0: opaque
    std::vector<Colour> colours;          // the colour table up to 8 bits, empty above
    std::size_t pixelOffset = 0;
    // Uncompressed: rows padded to 4 bytes, all present in the file.
    // Run-length encoded: the bytes the stream may use.
    std::size_t pixelBytes = 0;

    bool runLengthEncoded() const { return compression == kBmpRle8 || compression == kBmpRle4; }
    std::size_t rowBytes() const { return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4; }
};

// True when the bytes start like a BMP file ("BM").
bool looksLikeBmp(std::span<const std::uint8_t> file);

// Checks the file header, the info header (any of the 12, 16, 40, 52, 56,
// 64, 108 and 124-byte kinds), the colour masks, the colour table and the
// extent of the pixel data. Raises Failure whose message is the reason alone.
BmpLayout checkBmpLayout(std::span<const std::uint8_t> file);

} // namespace ripple::qt
