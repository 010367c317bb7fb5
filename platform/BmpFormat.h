#pragma once

// The numbers of the BMP format that its writer and its structure check share.

#include <cstdint>

namespace ripple {

inline constexpr std::uint32_t kBmpFileHeaderSize = 14;
// The oldest information header: 16-bit sizes, 3-byte colour table entries.
inline constexpr std::uint32_t kBmpCoreHeaderSize = 12;
inline constexpr std::uint32_t kBmpInfoHeaderSize = 40;
// The second generation of the oldest header, in full and cut short after the
// bit count; both have 4-byte colour table entries and no colour masks.
inline constexpr std::uint32_t kBmpOs2HeaderSize = 64;
inline constexpr std::uint32_t kBmpOs2ShortHeaderSize = 16;

// The smallest header with an alpha mask, after the colour masks; it and
// the larger ones describe transparency.
inline constexpr std::uint32_t kBmpAlphaHeaderSize = 56;

// Every header from 16 bytes on begins with the 40-byte header's fields (as
// far as it reaches); the colour masks follow them inside the headers of 52,
// 56, 108 and 124 bytes.
constexpr bool knownBmpHeaderSize(std::uint32_t size) {
    return size == kBmpCoreHeaderSize || size == kBmpOs2ShortHeaderSize || size == kBmpInfoHeaderSize || size == 52 ||
           size == 56 || size == kBmpOs2HeaderSize || size == 108 || size == 124;
}

inline constexpr std::uint32_t kBmpRgb = 0;
inline constexpr std::uint32_t kBmpRle8 = 1;
inline constexpr std::uint32_t kBmpRle4 = 2;
inline constexpr std::uint32_t kBmpBitfields = 3;

} // namespace ripple
