#pragma once

// Turns the front buffer of the emulated display into the picture on the
// monitor: each pixel converted to 32-bit colour (8-bit through the default
// palette, 16-bit as RGB565, 32-bit as XRGB8888) and scaled with nearest
// neighbour to the largest size that fits while keeping the aspect ratio,
// centred, with black around it. Sharp pixels: every pixel of the result is
// exactly the colour of one source pixel.

#include "platform/MemorySurface.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace ripple::qt {

struct FrameFit {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const FrameFit&, const FrameFit&) = default;
};

// Where a source of sourceWidth x sourceHeight lands in a target of
// targetWidth x targetHeight pixels.
FrameFit fitFrame(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t targetWidth,
                  std::int32_t targetHeight);

// The default palette as 0xFFRRGGBB words.
const std::array<std::uint32_t, 256>& paletteWords();

class FrameScaler {
public:
    // Draws source into target, an image of Format_RGB32. The first frame
    // after a change of either size (or of the source's depth) also paints
    // the bars black; later frames rewrite only the picture, so the caller
    // must hand in the same image again or one whose bars are already black.
    // Allocates only when the sizes change.
    void render(const MemorySurface& source, QImage& target);

    FrameFit fit() const { return fit_; }

private:
    void prepare(const MemorySurface& source, QImage& target);

    std::int32_t sourceWidth_ = 0;
    std::int32_t sourceHeight_ = 0;
    std::int32_t sourceBits_ = 0;
    std::int32_t targetWidth_ = 0;
    std::int32_t targetHeight_ = 0;
    FrameFit fit_;
    std::vector<std::int32_t> sourceColumn_; // for each column of the picture
    std::vector<std::int32_t> sourceRow_;    // for each row of the picture
};

} // namespace ripple::qt
