#pragma once

// Reading back and patching the BMP files the program and the exporter write,
// field by field, so that tests check the bytes on disk rather than the
// writer's own idea of them.

#include "platform/DisplayTypes.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ripple::test {

using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const Bytes& bytes);

std::uint32_t get32(const Bytes& bytes, std::size_t at);
std::uint16_t get16(const Bytes& bytes, std::size_t at);
void put32(Bytes& bytes, std::size_t at, std::uint32_t value);
void put16(Bytes& bytes, std::size_t at, std::uint16_t value);

// Byte offsets of the fields the tests look at.
namespace field {
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kPixelOffset = 10;
inline constexpr std::size_t kInfoSize = 14;
inline constexpr std::size_t kWidth = 18;
inline constexpr std::size_t kHeight = 22;
inline constexpr std::size_t kPlanes = 26;
inline constexpr std::size_t kBitCount = 28;
inline constexpr std::size_t kCompression = 30;
inline constexpr std::size_t kImageSize = 34;
inline constexpr std::size_t kColoursUsed = 46;
inline constexpr std::size_t kColourTable = 54;
} // namespace field

// The pixels of an uncompressed 8-bit BMP with a 40-byte header, row 0 at the
// top, rows packed without padding.
struct IndexedPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    Bytes pixels;
    friend bool operator==(const IndexedPicture&, const IndexedPicture&) = default;
};
IndexedPicture decodeIndexedBmp(const Bytes& file);

// The colours of an uncompressed 8-bit (through its colour table) or 24-bit
// BMP: red, green, blue bytes, row 0 at the top, rows packed.
struct RgbPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    Bytes rgb;
    friend bool operator==(const RgbPicture&, const RgbPicture&) = default;
};
RgbPicture decodeBmpAsRgb(const Bytes& file);

// An uncompressed 24-bit BMP of one colour.
Bytes flatRgbBmp(std::int32_t width, std::int32_t height, Colour colour);

} // namespace ripple::test
