#pragma once

// How near a video ripple-render wrote is to its exact frames: the video
// decoded by FFmpeg's demuxer and decoder, one frame at a time, against the
// BMP frames ripple-render wrote of the same run, both compared in the
// video's own planes (the frames converted as the exporter converts them),
// so that the figure is what the encoder lost, as encoders report it.

#include <cstdint>
#include <filesystem>

namespace ripple::tools {

struct VideoPsnr {
    std::int64_t frames = 0;
    double luma = 0;       // dB over every frame's luma samples
    double all = 0;        // dB over every sample of the three planes
    double worstFrame = 0; // the lowest of the frames' own figures over the three planes
};

// frames holds frame-0001.bmp onwards (at least four digits). Raises a
// Failure when the video cannot be read, a frame is missing or the sizes
// differ.
VideoPsnr measureVideoPsnr(const std::filesystem::path& video, const std::filesystem::path& frames);

} // namespace ripple::tools
