#pragma once

// The structural check of a PNG file, done on the bytes before Qt's reader
// sees them. The reader's library prints its fatal errors (a damaged chunk,
// image data cut short, a bad row filter) straight to the standard error,
// past any message handler, so everything it would stop at is found here
// first: every chunk's length, name and checksum, the header's fields, the
// order of the critical chunks, and the image data inflated to the end of
// its last row. The picture ends with its end chunk: what follows (some
// tools append a newline, others more) is not the picture's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ripple::qt {

inline constexpr std::uint8_t kPngGrey = 0;
inline constexpr std::uint8_t kPngRgb = 2;
inline constexpr std::uint8_t kPngPalette = 3;
inline constexpr std::uint8_t kPngGreyAlpha = 4;
inline constexpr std::uint8_t kPngRgba = 6;

// Where a chunk lies in the file, from its length field to the end of its
// checksum.
struct PngChunkPlace {
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct PngLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    bool interlaced = false;
    // The picture is bytes [0, length): through its end chunk.
    std::size_t length = 0;
    // The transparent colour of a grey or colour picture, in samples of the
    // picture's depth (grey: one value), as the reader's library would use it:
    // the first well-formed transparency chunk before the image data.
    std::optional<std::array<std::uint16_t, 3>> colourKey;
    // Every transparency chunk of a picture without a palette.
    std::vector<PngChunkPlace> colourKeyChunks;
};

// Raises Failure whose message is the reason alone. What follows the end
// chunk is not looked at.
PngLayout checkPngStructure(std::span<const std::uint8_t> bytes);

// Whether bytes begin with the PNG signature.
bool looksLikePng(std::span<const std::uint8_t> bytes);

} // namespace ripple::qt
