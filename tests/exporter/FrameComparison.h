#pragma once

// Frames of a video set beside the BMP frames ripple-render wrote of the
// same run.

#include "tests/support/BmpBytes.h"

#include <filesystem>
#include <vector>

namespace ripple::test {

// frame-0001.bmp ... frame-<count>.bmp: the frames a file holds.
std::vector<RgbPicture> bmpFrames(const std::filesystem::path& folder, int count);

// Peak signal to noise of a against b over all three channels, in dB.
double psnr(const RgbPicture& a, const RgbPicture& b);

} // namespace ripple::test
