#pragma once

// The structural check of a PNG file, done on the bytes before Qt's reader
// sees them. The reader's library prints its fatal errors (a damaged chunk,
// image data cut short, a bad row filter) straight to the standard error,
// past any message handler, so everything it would stop at is found here
// first: every chunk's length, name and checksum, the header's fields, the
// order of the critical chunks, and the image data inflated to the end of
// its last row. The picture ends with its end chunk: what follows (some
// tools append a newline, others more) is not the picture's.

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ripple::qt {

inline constexpr std::uint8_t kPngGrey = 0;
inline constexpr std::uint8_t kPngRgb = 2;
inline constexpr std::uint8_t kPngPalette = 3;
inline constexpr std::uint8_t kPngGreyAlpha = 4;
inline constexpr std::uint8_t kPngRgba = 6;

// The reader's library walks every chunk, at a cost of its own per chunk:
// the reader is given a copy without those it does not need once they are
// more than this many (or hold more than kMaxPngUnneededBytes).
inline constexpr std::size_t kMaxPngUnneededChunks = 64;
inline constexpr std::size_t kMaxPngUnneededBytes = std::size_t{1} << 20;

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
    // The Exif orientation (1 to 8) of the first Exif chunk before the image
    // data; 1 without one.
    int orientation = 1;
    // What the reader is given when it is not the file's first length bytes:
    // the picture without its transparency chunks when it has no palette
    // (the loader applies the key itself), and without the ancillary chunks
    // the reader has no use for when they are many. Null otherwise.
    QByteArray decoderInput;
};

// Raises Failure whose message is the reason alone. What follows the end
// chunk is not looked at.
PngLayout checkPngStructure(std::span<const std::uint8_t> bytes);

// Whether bytes begin with the PNG signature.
bool looksLikePng(std::span<const std::uint8_t> bytes);

} // namespace ripple::qt
