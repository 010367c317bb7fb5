#pragma once

// The two ways the structure checks of PNG, JPEG and GIF files refuse a file,
// worded alike whatever the format: what is missing at the end of a cut file,
// and what contradicts the format in a damaged one.

#include "platform/Failure.h"

#include <string>

namespace ripple::qt {

[[noreturn]] inline void failTruncated(const std::string& what) { throw Failure("file is truncated (" + what + ")"); }

// format as a person names it: "PNG", "JPEG", "GIF".
[[noreturn]] inline void failDamaged(const char* format, const std::string& what) {
    throw Failure(std::string("damaged ") + format + " data (" + what + ")");
}

} // namespace ripple::qt
