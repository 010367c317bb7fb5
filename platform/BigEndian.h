#pragma once

// The big-endian numbers of the file formats the program reads and writes
// (PNG's chunks, JPEG's segments, Exif's structure in its Motorola order).
// Reading is not range-checked: callers check the extent first, as the
// structure checks do for every field.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ripple {

constexpr std::uint16_t readBe16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

constexpr std::uint32_t readBe32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
}

inline void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Writes value over the four bytes at at (a length filled in once known).
inline void putBe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

} // namespace ripple
