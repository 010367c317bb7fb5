/*
 * Turns numbers into decimal text; the float version writes into a buffer the caller owns, so the
 * returned view lasts only as long as that buffer.
 */
#include "platform/Format.h"

#include <cmath>
#include <cstdio>

namespace ripple {

std::string decimal(std::int64_t value) { return std::to_string(value); }

// A tiny negative such as -0.0001 keeps its sign and gives "-000.000", while negative zero gives
// "000.000".
std::string_view formatPicture000_000(float value, char (&buffer)[kPictureBufferSize]) {
    const double v = value;
    int n = 0;
    if (std::isnan(v)) {
        n = std::snprintf(buffer, sizeof buffer, "nan");
    } else if (std::isinf(v)) {
        n = std::snprintf(buffer, sizeof buffer, v < 0 ? "-inf" : "inf");
    } else {
        // %07.3f pads to three integer digits; the sign goes in front of them.
        n = std::snprintf(buffer, sizeof buffer, "%s%07.3f", std::signbit(v) && v != 0 ? "-" : "", std::fabs(v));
    }
    if (n < 0) n = 0;
    if (static_cast<std::size_t>(n) >= sizeof buffer) n = static_cast<int>(sizeof buffer) - 1;
    return {buffer, static_cast<std::size_t>(n)};
}

} // namespace ripple
