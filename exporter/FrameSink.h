#pragma once

// Where ripple-render's frames go: a folder of BMP files, an animated PNG or
// a video. Frames come in order; finish() completes the output, and an
// output that was not finished leaves nothing behind but whole files.

#include <cstddef>
#include <cstdint>

namespace ripple::exporter {

// One frame: palette indices of the default palette, one byte a pixel, or
// (scaled to a screen) 0xFFRRGGBB words. Rows are pitch bytes apart.
struct FramePixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::ptrdiff_t pitch = 0;
    const std::uint8_t* bits = nullptr;
    bool indexed = true;
    const std::uint8_t* row(std::int32_t y) const { return bits + y * pitch; }
};

class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void write(const FramePixels& frame) = 0;
    virtual void finish() = 0;
};

} // namespace ripple::exporter
