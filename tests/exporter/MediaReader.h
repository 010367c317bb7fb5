#pragma once

// The animated PNGs and videos ripple-render writes, read back by FFmpeg's
// demuxers and decoders, a reader that is not ours, into plain RGB frames.

#include "tests/support/BmpBytes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ripple::test {

struct MediaStream {
    std::string codec;       // FFmpeg's name for it: "apng", "h264"
    std::string pixelFormat; // as decoded: "pal8", "rgb24", "yuv420p"
    std::int32_t width = 0;
    std::int32_t height = 0;
    int rateNumerator = 0; // the stream's average frame rate
    int rateDenominator = 0;
    std::string colourSpace; // "bt709", "unknown"
    std::string colourRange; // "tv", "pc", "unknown"
    std::vector<RgbPicture> frames;
};

// Raises std::runtime_error when FFmpeg cannot read the file. A video's
// frames are turned into RGB from BT.709 in the studio range.
MediaStream readMedia(const std::filesystem::path& path);

} // namespace ripple::test
