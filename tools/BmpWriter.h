#pragma once

// Writes 8-bit indexed pictures as uncompressed bottom-up BMP files: a file
// header, a 40-byte information header, a 256-entry colour table and rows
// padded to four bytes. This is the plainest layout every reader understands.

#include "platform/ByteGrid.h"
#include "platform/DefaultPalette.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ripple::tools {

inline constexpr std::uint32_t kBmpFileHeaderSize = 14;
inline constexpr std::uint32_t kBmpInfoHeaderSize = 40;
inline constexpr std::uint32_t kBmpColourTableSize = 256 * 4;
inline constexpr std::uint32_t kBmpPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + kBmpColourTableSize;

// Bytes in one stored row of an 8-bit picture: the width rounded up to four.
std::uint64_t bmpRowStride(std::int32_t width);

// The whole file in memory. pixels(x, y) is the palette index at column x of
// row y, row 0 at the top. Fails when the picture is empty or too large for
// the format's 32-bit sizes.
std::vector<std::uint8_t> encodeIndexedBmp(const ByteGrid& pixels, const Palette& palette);

// Writes the file atomically: the bytes go to a temporary file beside path,
// which is then renamed over it, so path either keeps what it held or holds
// the complete new picture. On any failure the temporary file is removed and
// a Failure naming path is raised.
void writeIndexedBmp(const std::filesystem::path& path, const ByteGrid& pixels, const Palette& palette);

} // namespace ripple::tools
