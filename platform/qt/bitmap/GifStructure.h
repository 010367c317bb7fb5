#pragma once

// The structural check of a GIF file, done on the bytes before the decoder
// sees them: Qt's reader shows whatever it finds before the data runs out, so
// that a cut file, or one closed off after a cut by a trailer byte, comes out
// as a picture that is partly black. So every block is walked (the header, the
// colour tables, each extension and image with its sub-blocks to their
// terminator, the trailer) and every image's LZW data is followed until it has
// coded all the image's pixels. What follows the trailer is not the picture's.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ripple::qt {

// Walks a file that starts with "GIF8" and returns the length of the picture
// in it, through its trailer. Raises Failure whose message is the reason alone.
std::size_t checkGifLength(std::span<const std::uint8_t> file);

} // namespace ripple::qt
