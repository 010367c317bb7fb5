#pragma once

// Writes PNG files in memory with known samples, of every colour type and
// bit depth (Qt's writer makes only a few of them), as chunks that a test
// can break before they are put together.

#include "BmpFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ripple::test {

struct PngChunk {
    std::string name;
    Bytes data;
};

struct PngPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colourType = 0; // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
    std::uint8_t bitDepth = 8;
    bool interlaced = false;
    // Row by row, pixel by pixel, channel by channel, each at bitDepth;
    // palette indices for a palette picture.
    std::vector<std::uint16_t> samples;
    std::vector<Colour> palette;
    Bytes transparency; // the data of a transparency chunk; empty: none

    int channels() const;
    std::uint16_t sample(std::uint32_t x, std::uint32_t y, int channel) const;
    // Header, palette, transparency, image data (rows unfiltered), end.
    std::vector<PngChunk> chunks() const;
    Bytes encode() const { return assemblePng(chunks()); }

    static Bytes assemblePng(const std::vector<PngChunk>& chunks);
};

// A chunk as a file holds it: length, name, data, checksum.
void appendPngChunk(Bytes& file, const PngChunk& chunk);
Bytes pngChunk(const std::string& name, const Bytes& data);

std::uint32_t crc32Of(const std::string& name, const Bytes& data);
// A zlib stream of raw, by Qt's compressor.
Bytes zlibStream(const Bytes& raw);

} // namespace ripple::test
