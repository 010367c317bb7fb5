#pragma once

// Follows a GIF image's LZW code stream. Qt's reader fills whatever the
// stream leaves out, so an image whose data was cut short and then closed off
// (a zero-length sub-block and the trailer, as a careless cut leaves it)
// would show as a picture with its lower part missing: the structure walk
// counts the pixels the stream holds. And an image that has to reach the
// reader rearranged is decoded here.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ripple::qt {

// The widest code: every LZW minimum code size up to 11 has room for its
// clear and end codes and at least one table entry.
inline constexpr int kMaxLzwCodeBits = 12;

// data starts at the first sub-block's size byte of a chain of sub-blocks
// that was checked to end with a zero-length one inside data. Returns the
// number of pixels the stream codes before its end-of-information code or
// its last code, or `needed` as soon as it has coded that many. Raises
// Failure for a code the stream's table cannot hold.
std::uint64_t lzwPixelCount(std::span<const std::uint8_t> data, int minimumCodeSize, std::uint64_t needed);

// Decodes the first pixels.size() indices of a stream lzwPixelCount() found
// to hold at least that many.
void lzwDecode(std::span<const std::uint8_t> data, int minimumCodeSize, std::span<std::uint16_t> pixels);

} // namespace ripple::qt
