#pragma once

// The size limits every decoded picture is held to, whatever its format:
// the same as the BMP header check applies before decoding.

#include <cstdint>

namespace ripple::qt {

// Raises Failure whose message is the reason alone.
void checkPictureSize(std::int64_t width, std::int64_t height);

} // namespace ripple::qt
