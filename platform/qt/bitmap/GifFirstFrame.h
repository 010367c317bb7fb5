#pragma once

// Which of a GIF's images make up the picture a viewer shows first. A GIF
// may build its first frame from several images shown without delay (tiles,
// each with its own colour table, or images that overlap and combine); the
// frame ends with the first image that is shown for a while, one whose
// graphic control extension declares a nonzero delay.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ripple::qt {

// The number of images from the first up to and including the first with
// a delay (all of them if none has one); at least 1. Reads no further than
// that image and stops quietly where the blocks stop making sense: judging
// a broken file is left to the structure check and the decoder.
std::size_t gifImagesInFirstFrame(std::span<const std::uint8_t> bytes);

} // namespace ripple::qt
