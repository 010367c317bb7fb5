#pragma once

// Writes GIF files in memory: several images on one canvas, each with its
// own colour table, delay, transparent index and disposal if asked.

#include "BmpFixture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ripple::test {

struct GifImage {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<Colour> colours;       // a local colour table; empty: the global one
    std::vector<std::uint8_t> indices; // row by row
    // Any of these writes a graphic control extension before the image.
    std::optional<std::uint16_t> delay; // hundredths of a second
    std::optional<std::uint8_t> transparentIndex;
    std::uint8_t disposal = 0; // 1 keep, 2 background, 3 previous
};

struct GifPicture {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<Colour> colours; // the global colour table; empty: none
    std::uint8_t background = 0;
    std::vector<GifImage> images;

    Bytes encode() const;
};

// The image data of indices into a table of 2^minimumCodeSize entries or
// fewer: literal codes only, with a clear code before the code width
// would grow.
Bytes lzwCodes(const std::vector<std::uint8_t>& indices, int minimumCodeSize);

} // namespace ripple::test
