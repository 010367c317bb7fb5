#include "platform/qt/bitmap/GifFirstFrame.h"

#include <algorithm>

namespace ripple::qt {

namespace {

constexpr std::size_t kScreenDescriptorEnd = 13; // the signature and the logical screen descriptor
constexpr std::size_t kImageDescriptorSize = 10;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2c;
constexpr std::uint8_t kGraphicControl = 0xf9;
constexpr std::uint8_t kHasColourTable = 0x80;

std::size_t colourTableSize(std::uint8_t flags) {
    return (flags & kHasColourTable) ? 3 * (std::size_t{2} << (flags & 0x07)) : 0;
}

// Past a run of sub-blocks and its terminator; bytes.size() if it runs off the end.
std::size_t skipSubBlocks(std::span<const std::uint8_t> bytes, std::size_t pos) {
    while (pos < bytes.size()) {
        const std::size_t length = bytes[pos];
        pos += 1 + length;
        if (length == 0) return pos;
    }
    return bytes.size();
}

} // namespace

std::size_t gifImagesInFirstFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kScreenDescriptorEnd) return 1;
    std::size_t pos = kScreenDescriptorEnd + colourTableSize(bytes[10]);
    std::size_t images = 0;
    std::uint16_t delay = 0; // of the next image: a graphic control extension applies to one
    while (pos < bytes.size()) {
        if (bytes[pos] == kExtension && pos + 1 < bytes.size()) {
            const std::size_t block = pos + 2;
            if (bytes[pos + 1] == kGraphicControl && block + 4 < bytes.size() && bytes[block] >= 4)
                delay = static_cast<std::uint16_t>(bytes[block + 2] | bytes[block + 3] << 8);
            pos = skipSubBlocks(bytes, block);
        } else if (bytes[pos] == kImage && pos + kImageDescriptorSize < bytes.size()) {
            ++images;
            if (delay != 0) return images;
            // The minimum code size follows the descriptor and its colour table.
            pos = skipSubBlocks(bytes, pos + kImageDescriptorSize + colourTableSize(bytes[pos + 9]) + 1);
        } else {
            break; // the trailer, or what the decoder will refuse
        }
    }
    return std::max<std::size_t>(images, 1);
}

} // namespace ripple::qt
