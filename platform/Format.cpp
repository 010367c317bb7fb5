#include "platform/Format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace ripple {

std::string decimal(std::int64_t value) { return std::to_string(value); }

std::string_view formatPicture000_000(float value, char (&buffer)[kPictureBufferSize]) {
    // std::to_chars ignores the locale, so the decimal point is a point
    // under every locale, matching the readout's English words; printf's
    // would follow LC_NUMERIC, which Qt sets from the user's locale.
    const double v = value;
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";

    constexpr std::size_t kIntegerDigits = 3;
    constexpr std::size_t kDecimals = 3;
    // The sign goes in front of the padded digits.
    std::size_t length = std::signbit(v) && v != 0 ? 1 : 0;
    if (length == 1) buffer[0] = '-';
    char digits[kPictureBufferSize];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::fixed,
                                                 static_cast<int>(kDecimals));
    if (r.ec != std::errc{}) return "";
    const std::size_t count = static_cast<std::size_t>(r.ptr - digits);
    const std::size_t minimum = kIntegerDigits + 1 + kDecimals;
    const std::size_t padding = count < minimum ? minimum - count : 0;
    if (length + padding + count >= sizeof buffer) return "";
    std::memset(buffer + length, '0', padding);
    length += padding;
    std::memcpy(buffer + length, digits, count);
    length += count;
    buffer[length] = '\0';
    return {buffer, length};
}

} // namespace ripple
