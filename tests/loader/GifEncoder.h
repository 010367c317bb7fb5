#pragma once

// Writes GIF files in memory for the loader's tests (Qt writes none): a
// screen with its colour table, extension blocks, several images on one
// canvas, each with its own colour table, delay, transparent index and
// disposal if asked and its indices LZW-coded in sub-blocks, and the trailer.
// Each part can be had on its own, to cut or break a file between them.

#include "tests/loader/BmpFixture.h"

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
    // The LZW minimum code size written; unset: the one its colour table needs.
    std::optional<int> minimumCodeSize;
    bool endCode = true;     // the stream closes with an end-of-information code
    bool interlaced = false; // the rows are coded in the four passes of an interlaced image
    Bytes lzw;               // when not empty, the code stream as it is, instead of the indices coded
};

struct GifPicture {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<Colour> colours; // the global colour table; empty: none
    std::uint8_t background = 0;
    std::vector<GifImage> images;
    std::vector<Bytes> extensions; // label and sub-blocks each, written before the images
    bool version87a = false;       // the signature of the older version, which has no extensions

    // Everything before the first image: header, screen, colour table, extensions.
    Bytes head() const;
    // What precedes an image's data: its graphic control extension,
    // descriptor, colour table and LZW minimum code size.
    Bytes imageHead(const GifImage& image) const;
    // An image's code stream: image.lzw, or its indices coded.
    Bytes imageCodes(const GifImage& image) const;
    Bytes encode() const;
};

// The LZW code stream for indices, packed least significant bit first, with
// a clear code at the start and wherever the table fills.
Bytes lzwEncode(const std::vector<std::uint8_t>& indices, int minimumCodeSize, bool endCode);

// A code stream of `pixels` zero indices in as few codes as LZW allows: each
// code one pixel longer than the one before until the table is full, then
// its longest entry over and over (about 4091 pixels in 12 bits).
Bytes lzwRun(std::uint64_t pixels, int minimumCodeSize);

// data in sub-blocks of at most blockSize bytes, closed by a zero-length one.
Bytes subBlocks(const Bytes& data, std::size_t blockSize = 255);

} // namespace ripple::test
