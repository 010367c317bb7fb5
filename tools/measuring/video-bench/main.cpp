// ripple-video-bench: the measuring tools of tools/measuring/video-bench.sh, which
// sizes ripple-render's videos and how near they stay to their frames.
//
//   ripple-video-bench picture OUT.bmp [WxH]   paints the photo-like picture
//                                              (default 1920x1080), 24-bit
//   ripple-video-bench psnr VIDEO.mp4 FRAMES   PSNR of the video against the
//                                              BMP frames ripple-render wrote
//                                              of the same run into FRAMES
//
// The figures are printed as one line of "name value" pairs for the script.

#include "platform/BmpWriter.h"
#include "platform/Failure.h"
#include "platform/OneLine.h"
#include "tools/measuring/video-bench/PhotoLikePicture.h"
#include "tools/measuring/video-bench/VideoPsnr.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage = "usage: ripple-video-bench picture OUT.bmp [WxH] | psnr VIDEO.mp4 FRAMES";

void writePicture(const std::string& out, std::string_view size) {
    std::int32_t width = 1920;
    std::int32_t height = 1080;
    if (!size.empty()) {
        const std::size_t cross = size.find('x');
        const char* end = size.data() + size.size();
        const auto w = std::from_chars(size.data(), size.data() + std::min(cross, size.size()), width);
        const auto h = cross == std::string_view::npos ? w : std::from_chars(size.data() + cross + 1, end, height);
        if (cross == std::string_view::npos || w.ec != std::errc{} || h.ec != std::errc{} || h.ptr != end ||
            width < 16 || height < 16 || width > 8192 || height > 8192)
            throw ripple::Failure("expected WxH from 16x16 to 8192x8192, got " + std::string(size));
    }
    const ripple::tools::RgbImage image = ripple::tools::paintPhotoLikePicture(width, height);
    ripple::BmpPicture bmp;
    bmp.width = width;
    bmp.height = -height; // the rows top-down, as painted
    bmp.bitCount = 24;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    bmp.pixels.assign(stride * static_cast<std::size_t>(height), 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t from = (static_cast<std::size_t>(y) * width + x) * 3;
            std::uint8_t* to = &bmp.pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
            to[0] = image.rgb[from + 2]; // BMP keeps blue, green, red
            to[1] = image.rgb[from + 1];
            to[2] = image.rgb[from];
        }
    ripple::writeBmp(out, bmp);
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    try {
        if (command == "picture" && (argc == 3 || argc == 4)) {
            writePicture(argv[2], argc == 4 ? argv[3] : "");
            return 0;
        }
        if (command == "psnr" && argc == 4) {
            const ripple::tools::VideoPsnr psnr = ripple::tools::measureVideoPsnr(argv[2], argv[3]);
            std::printf("frames %lld psnr %.2f luma %.2f worst-frame %.2f\n", static_cast<long long>(psnr.frames),
                        psnr.all, psnr.luma, psnr.worstFrame);
            return 0;
        }
        ripple::reportLine("ripple-video-bench", kUsage);
        return 2;
    } catch (const ripple::Failure& failure) {
        ripple::reportLine("ripple-video-bench", failure.what());
        return 1;
    }
}
