#pragma once

// The chunk walk of a PNG file, done on the bytes before the decoder sees
// them: a PNG is complete when its IEND chunk is, whatever follows it. The
// chunks' contents and checksums are left to the decoder.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ripple::qt {

// Walks a file that starts with the PNG signature and returns the length of
// the picture in it, through its IEND chunk (or all of it from a chunk whose
// type is no name on: the decoder refuses that). Raises Failure whose message
// is the reason alone.
std::size_t checkPngLength(std::span<const std::uint8_t> file);

} // namespace ripple::qt
