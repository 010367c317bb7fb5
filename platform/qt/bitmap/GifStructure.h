#pragma once

// The structural check of a GIF file, done on the bytes before the decoder
// sees them: Qt's reader shows whatever it finds before the data runs out, so
// that a cut file, or one closed off after a cut by a trailer byte, comes out
// as a picture that is partly black. So every block is walked (the header, the
// colour tables, each extension and image with its sub-blocks to their
// terminator, the trailer) and every image's LZW data is followed until it has
// coded all the image's pixels. What follows the trailer is not the picture's.
//
// The walk also finds which images make up the picture a viewer shows first.
// A GIF may build its first frame from several images shown without delay
// (tiles, each with its own colour table, or images that overlap and
// combine); the frame ends with the first image that is shown for a while,
// one whose graphic control extension declares a nonzero delay.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ripple::qt {

struct GifLayout {
    // The picture is bytes [0, length): through its trailer.
    std::size_t length = 0;
    // The images from the first up to and including the first with a delay
    // (all of them if none has one); at least 1.
    std::size_t imagesInFirstFrame = 0;
};

// Walks a file that starts with "GIF8". Raises Failure whose message is the
// reason alone.
GifLayout checkGifLayout(std::span<const std::uint8_t> file);

} // namespace ripple::qt
