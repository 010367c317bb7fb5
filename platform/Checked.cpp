#include "platform/Checked.h"

#include "platform/Failure.h"

#include <cmath>
#include <limits>
#include <string>

namespace ripple::checked {

namespace {

template <typename T>
T narrow(std::int64_t value, const char* what) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        throw Failure(std::string("overflow: ") + what + " gives " + std::to_string(value) +
                      ", outside " + std::to_string(std::numeric_limits<T>::min()) + ".." +
                      std::to_string(std::numeric_limits<T>::max()));
    return static_cast<T>(value);
}

template <typename T>
T roundTo(double value) {
    if (std::isnan(value)) throw Failure("overflow: cannot round NaN to an integer");
    // nearbyint rounds half to even in the default rounding mode.
    const double r = std::nearbyint(value);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw Failure("overflow: rounding " + std::to_string(value) + " does not fit " +
                      std::to_string(std::numeric_limits<T>::min()) + ".." +
                      std::to_string(std::numeric_limits<T>::max()));
    return static_cast<T>(r);
}

} // namespace

Short toShort(std::int64_t value) { return narrow<Short>(value, "conversion to a short"); }
Short add(Short a, Short b) { return narrow<Short>(std::int64_t{a} + b, "short addition"); }
Short sub(Short a, Short b) { return narrow<Short>(std::int64_t{a} - b, "short subtraction"); }
Short mul(Short a, Short b) { return narrow<Short>(std::int64_t{a} * b, "short multiplication"); }
Short abs(Short a) { return narrow<Short>(a < 0 ? -std::int64_t{a} : a, "short absolute value"); }

std::int32_t mul32(std::int32_t a, std::int32_t b) {
    return narrow<std::int32_t>(std::int64_t{a} * b, "32-bit multiplication");
}
std::int32_t sub32(std::int32_t a, std::int32_t b) {
    return narrow<std::int32_t>(std::int64_t{a} - b, "32-bit subtraction");
}

Short roundToShort(double value) { return roundTo<Short>(value); }
std::int32_t roundToInt32(double value) { return roundTo<std::int32_t>(value); }

std::uint8_t toByte(std::int64_t value) { return narrow<std::uint8_t>(value, "conversion to a byte"); }

} // namespace ripple::checked
