#pragma once

// Writes well-formed BMP files: the frame exporter's 8-bit pictures, and any
// variant the loader reads for the loader's tests.

#include "platform/BmpFormat.h"
#include "platform/ByteGrid.h"
#include "platform/DefaultPalette.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace ripple {

// What one file holds. Everything else the headers carry follows from it: the
// sizes and offsets, one plane, 72 dots an inch, the colour count (the
// palette's size), all colours important.
struct BmpPicture {
    std::uint32_t headerSize = kBmpInfoHeaderSize; // any size knownBmpHeaderSize() accepts
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: the rows are stored top-down
    std::uint16_t bitCount = 24;
    std::uint32_t compression = kBmpRgb;
    std::vector<Colour> palette;
    // Red, green, blue: after a 40-byte header for BITFIELDS, and always
    // inside the headers of 52, 56, 108 and 124 bytes.
    std::array<std::uint32_t, 3> masks{};
    std::uint32_t alphaMask = 0;      // after them, inside the headers of 56, 108 and 124 bytes
    std::vector<std::uint8_t> pixels; // the rows in file order, each padded to 4 bytes, or the run-length stream
};

// The whole file in memory. Fails for an unknown header size or a file
// larger than the format's 32-bit sizes.
std::vector<std::uint8_t> encodeBmp(const BmpPicture& picture);

// The frame exporter's layout: a 40-byte header, a 256-entry colour table and
// uncompressed bottom-up rows, the plainest one every reader understands.
inline constexpr std::uint32_t kBmpColourTableSize = 256 * 4;
inline constexpr std::uint32_t kBmpPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + kBmpColourTableSize;

// Bytes in one stored row of an 8-bit picture: the width rounded up to four.
std::uint64_t bmpRowStride(std::int32_t width);

// pixels(x, y) is the palette index at column x of row y, row 0 at the top.
// Fails when the picture is empty or too large for the format's 32-bit sizes.
std::vector<std::uint8_t> encodeIndexedBmp(const ByteGrid& pixels, const Palette& palette);

// Write the file atomically: the bytes go to a temporary file beside path,
// which is then renamed over it, so path either keeps what it held or holds
// the complete new picture. On any failure the temporary file is removed and
// a Failure naming path is raised.
void writeIndexedBmp(const std::filesystem::path& path, const ByteGrid& pixels, const Palette& palette);
void writeBmp(const std::filesystem::path& path, const BmpPicture& picture);

} // namespace ripple
