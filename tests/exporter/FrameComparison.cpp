/*
 * Loads numbered BMP frames from a folder as RGB pictures and scores how close two pictures are,
 * byte by byte.
 */
#include "FrameComparison.h"

#include <cmath>
#include <string>

namespace ripple::test {

std::vector<RgbPicture> bmpFrames(const std::filesystem::path& folder, int count) {
    std::vector<RgbPicture> frames;
    for (int i = 1; i <= count; ++i) {
        std::string number = std::to_string(i);
        number.insert(0, 4 - number.size(), '0');
        frames.push_back(decodeBmpAsRgb(readBytes(folder / ("frame-" + number + ".bmp"))));
    }
    return frames;
}

double psnr(const RgbPicture& a, const RgbPicture& b) {
    double squares = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = static_cast<double>(a.rgb[i]) - static_cast<double>(b.rgb[i]);
        squares += d * d;
    }
    const double mean = squares / static_cast<double>(a.rgb.size());
    // Equal pictures have no error to divide by, so they score 99; a mean of 65.025 gives 10 *
    // log10(1000) = 30 dB.
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

} // namespace ripple::test
