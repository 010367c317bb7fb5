#pragma once

// Number-to-text conversions of the run-time services. They write into a
// caller's buffer so that the per-frame readout allocates nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ripple {

// A whole number in decimal, leading minus when negative, no leading space:
// for the rows of the mode list and for the numbers in failure messages.
std::string decimal(std::int64_t value);

// Room for any value under the picture "000.000", sign and terminator included.
inline constexpr std::size_t kPictureBufferSize = 64;

// value under the picture "000.000": at least three integer digits padded with
// zeros, exactly three decimals, rounded; a negative value gets a leading
// minus before the padded digits ("-001.500"). Returns the text inside buffer.
std::string_view formatPicture000_000(float value, char (&buffer)[kPictureBufferSize]);

} // namespace ripple
