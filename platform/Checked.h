#pragma once

// Short-integer arithmetic in which every result outside -32768..32767 is a
// failure, and conversions from floating point that round half to even and
// fail when the result does not fit.

#include <cstdint>

namespace ripple::checked {

using Short = std::int16_t;

Short toShort(std::int64_t value);
Short add(Short a, Short b);
Short sub(Short a, Short b);
Short mul(Short a, Short b);
Short abs(Short a);

// W div 2: truncates toward zero (-801 div 2 is -400).
constexpr Short halve(Short a) { return static_cast<Short>(a / 2); }

std::int32_t mul32(std::int32_t a, std::int32_t b);
std::int32_t sub32(std::int32_t a, std::int32_t b);

// Round to nearest, ties to even; a NaN or a value that does not fit fails.
Short roundToShort(double value);
std::int32_t roundToInt32(double value);

std::uint8_t toByte(std::int64_t value);

} // namespace ripple::checked
