#pragma once

// The numbers of the BMP format that its writer and its structure check share.

#include <cstdint>

namespace ripple {

inline constexpr std::uint32_t kBmpFileHeaderSize = 14;
// The oldest information header: 16-bit sizes, 3-byte colour table entries.
inline constexpr std::uint32_t kBmpCoreHeaderSize = 12;
inline constexpr std::uint32_t kBmpInfoHeaderSize = 40;

// The larger headers begin with the 40-byte header's fields; the colour
// masks follow them, inside the header from 52 bytes on.
constexpr bool knownBmpHeaderSize(std::uint32_t size) {
    return size == kBmpCoreHeaderSize || size == kBmpInfoHeaderSize || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

inline constexpr std::uint32_t kBmpRgb = 0;
inline constexpr std::uint32_t kBmpRle8 = 1;
inline constexpr std::uint32_t kBmpRle4 = 2;
inline constexpr std::uint32_t kBmpBitfields = 3;

} // namespace ripple
