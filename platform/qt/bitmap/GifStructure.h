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
// one whose graphic control extension declares a nonzero delay. A looping
// animation whose images all declare none is played with a default delay
// by viewers: its first frame is its first image alone. A later image that
// covers the whole canvas builds nothing on what came before: it is the
// next frame, and the first ends before it (an animation in the older
// version of the format, which has no extensions, tells its frames apart
// by nothing else).

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>

namespace ripple::qt {

// The reader walks every pixel an image declares, on the canvas or off it:
// the first frame's images may declare this many in all, twice the largest
// picture the loader accepts (a third of a second of the reader's time).
inline constexpr std::uint64_t kMaxGifFramePixels = std::uint64_t{1} << 27;

// Each image read costs the reader as much as a few thousand pixels, however
// small it is: the first frame may be built from this many, far more tiles
// than any picture is cut into.
inline constexpr std::size_t kMaxGifFrameImages = std::size_t{1} << 18;

// Qt 6.4's reader misplaces the rows of an interlaced image of fewer rows
// than this (it skips to the wrong pass when one is empty); such an image of
// the first frame reaches it de-interlaced, its codes decoded and coded
// again. Such images are small: the first frame's may declare this many
// pixels in all (a few times the rows of the widest picture allowed).
inline constexpr std::uint16_t kGifRowsInterlacedRight = 5;
inline constexpr std::uint64_t kMaxGifRearrangedPixels = std::uint64_t{1} << 22;

struct GifLayout {
    // The picture is bytes [0, length): through its trailer.
    std::size_t length = 0;
    // The images of the first frame; at least 1.
    std::size_t imagesInFirstFrame = 0;
    // What the reader is given when it is not the file's first length bytes:
    // the picture with its first frame's short interlaced images
    // de-interlaced. Null otherwise.
    QByteArray rearranged;
};

// Walks a file that starts with "GIF8". Raises Failure whose message is the
// reason alone.
GifLayout checkGifLayout(std::span<const std::uint8_t> file);

} // namespace ripple::qt
