#pragma once

// The size limits every picture is held to, whatever its format: checked on
// what its headers declare before decoding, and on what was decoded.

#include <cstdint>

namespace ripple::qt {

inline constexpr std::int32_t kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxDecodedBytes = std::int64_t{256} * 1024 * 1024; // at 4 bytes a pixel

// Raises Failure whose message is the reason alone.
void checkPictureSize(std::int64_t width, std::int64_t height);

} // namespace ripple::qt
