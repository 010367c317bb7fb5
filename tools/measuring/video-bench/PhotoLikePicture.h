#pragma once

// A picture that stands in for a photograph in the video benchmark: a
// landscape at the end of the day with what a camera's picture has and a
// drawing has not. Broad smooth gradients (the sky, the haze, the water),
// fine texture at every scale (clouds, rock, grass, made of layered noise),
// hard edges (ridges, tree lines, the shore) and a camera sensor's grain on
// every pixel. The same bytes on every run.

#include <cstdint>
#include <vector>

namespace ripple::tools {

struct RgbImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgb; // rows top to bottom, three bytes a pixel
};

RgbImage paintPhotoLikePicture(std::int32_t width, std::int32_t height);

} // namespace ripple::tools
