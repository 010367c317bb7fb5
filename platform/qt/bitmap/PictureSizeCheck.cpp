/*
 * Judges a picture by its dimensions alone: first that there are any pixels, then each side, then
 * total bytes.
 */
#include "platform/qt/bitmap/PictureSizeCheck.h"

#include "platform/Failure.h"

#include <string>

namespace ripple::qt {

void checkPictureSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) throw Failure("picture has no pixels");
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        throw Failure("picture is " + size + " pixels, more than " + std::to_string(kMaxPictureSide) + " a side");
    // With both sides capped this is at most 1 GiB and cannot overflow; 8192 x 8192 gives exactly
    // 256 MiB and passes.
    if (width * height * 4 > kMaxDecodedBytes)
        throw Failure("picture is " + size + " pixels, more than 256 MiB once decoded");
}

} // namespace ripple::qt
