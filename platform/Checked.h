#pragma once

// Short-integer arithmetic in which every result outside -32768..32767 is a
// failure, and conversions from floating point that round half to even and
// fail when the result does not fit.
//
// The operations are inline: a plain pixel loop makes several of them per
// pixel, and a call for each would cost more than the arithmetic. Only the
// failures, which build a message, are out of line.

#include <cmath>
#include <cstdint>
#include <limits>

namespace ripple::checked {

using Short = std::int16_t;

// Raise Failure with the message of each kind of failure.
[[noreturn, gnu::cold]] void failOutOfRange(const char* what, std::int64_t value, std::int64_t lowest,
                                            std::int64_t highest);
[[noreturn, gnu::cold]] void failRoundingNaN();
[[noreturn, gnu::cold]] void failRoundingOutOfRange(double value, std::int64_t lowest, std::int64_t highest);

// value as a T; `what` names the operation in the failure message.
template <typename T>
constexpr T narrow(std::int64_t value, const char* what) {
    constexpr std::int64_t lowest = std::numeric_limits<T>::min();
    constexpr std::int64_t highest = std::numeric_limits<T>::max();
    if (value < lowest || value > highest) failOutOfRange(what, value, lowest, highest);
    return static_cast<T>(value);
}

constexpr Short toShort(std::int64_t value) { return narrow<Short>(value, "conversion to a short"); }
constexpr Short add(Short a, Short b) { return narrow<Short>(std::int64_t{a} + b, "short addition"); }
constexpr Short sub(Short a, Short b) { return narrow<Short>(std::int64_t{a} - b, "short subtraction"); }
constexpr Short mul(Short a, Short b) { return narrow<Short>(std::int64_t{a} * b, "short multiplication"); }
constexpr Short abs(Short a) { return narrow<Short>(a < 0 ? -std::int64_t{a} : a, "short absolute value"); }

// W div 2: truncates toward zero (-801 div 2 is -400).
constexpr Short halve(Short a) { return static_cast<Short>(a / 2); }

constexpr std::int32_t mul32(std::int32_t a, std::int32_t b) {
    return narrow<std::int32_t>(std::int64_t{a} * b, "32-bit multiplication");
}
constexpr std::int32_t sub32(std::int32_t a, std::int32_t b) {
    return narrow<std::int32_t>(std::int64_t{a} - b, "32-bit subtraction");
}

// Round to nearest, ties to even; a NaN or a value that does not fit fails.
// Not constexpr: the standard library's rounding is not.
template <typename T>
T roundTo(double value) {
    constexpr std::int64_t lowest = std::numeric_limits<T>::min();
    constexpr std::int64_t highest = std::numeric_limits<T>::max();
    if (std::isnan(value)) failRoundingNaN();
    // nearbyint rounds half to even in the default rounding mode.
    const double r = std::nearbyint(value);
    if (r < static_cast<double>(lowest) || r > static_cast<double>(highest))
        failRoundingOutOfRange(value, lowest, highest);
    return static_cast<T>(r);
}

inline Short roundToShort(double value) { return roundTo<Short>(value); }
inline std::int32_t roundToInt32(double value) { return roundTo<std::int32_t>(value); }

constexpr std::uint8_t toByte(std::int64_t value) { return narrow<std::uint8_t>(value, "conversion to a byte"); }

} // namespace ripple::checked
