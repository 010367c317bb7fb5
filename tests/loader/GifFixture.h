#pragma once

// Builds GIF files in memory for the loader's tests (Qt writes none): a
// screen with a global colour table, extension blocks, images with their
// LZW-coded indices in sub-blocks, and the trailer.

#include "BmpFixture.h"

#include <cstdint>
#include <vector>

namespace ripple::test {

struct GifImage {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> indices; // row by row
    int minimumCodeSize = 2;
    bool endCode = true; // the stream closes with an end-of-information code
    Bytes lzw;           // when not empty, the code stream as it is, instead of the indices coded
};

struct GifFixture {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<Colour> palette; // padded to a power of two, at least 2
    std::vector<Bytes> extensions; // label and sub-blocks each, written before the images
    std::vector<GifImage> images;

    // Everything before the first image: header, screen, colour table, extensions.
    Bytes head() const;
    Bytes build() const;
};

// An image's descriptor and LZW minimum code size: what precedes its data.
Bytes imageDescriptor(const GifImage& image);

// An image's code stream: image.lzw, or the indices coded.
Bytes imageCodes(const GifImage& image);

// The LZW code stream for indices, packed least significant bit first, with
// a clear code at the start and wherever the table fills.
Bytes lzwEncode(const std::vector<std::uint8_t>& indices, int minimumCodeSize, bool endCode);

// data in sub-blocks of at most blockSize bytes, closed by a zero-length one.
Bytes subBlocks(const Bytes& data, std::size_t blockSize = 255);

} // namespace ripple::test
