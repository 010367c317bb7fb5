#include "platform/qt/bitmap/BitmapDecode.h"

#include "platform/Failure.h"
#include "platform/qt/bitmap/BmpDecode.h"
#include "platform/qt/bitmap/BmpHeaderCheck.h"
#include "platform/qt/bitmap/PictureReader.h"

#include <algorithm>
#include <array>
#include <string>

namespace ripple::qt {

namespace {

struct OtherFormat {
    const char* name; // Qt's name for it
    std::span<const std::uint8_t> start;
    std::span<const std::uint8_t> end; // what a complete file ends with
};

constexpr std::array<std::uint8_t, 8> kPngStart{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<std::uint8_t, 8> kPngEnd{'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
constexpr std::array<std::uint8_t, 3> kJpegStart{0xff, 0xd8, 0xff};
constexpr std::array<std::uint8_t, 2> kJpegEnd{0xff, 0xd9};
constexpr std::array<std::uint8_t, 4> kGifStart{'G', 'I', 'F', '8'};
constexpr std::array<std::uint8_t, 1> kGifEnd{0x3b};

const std::array<OtherFormat, 3> kOtherFormats{{
    {"png", kPngStart, kPngEnd},
    {"jpeg", kJpegStart, kJpegEnd},
    {"gif", kGifStart, kGifEnd},
}};

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool endsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> suffix) {
    return bytes.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), bytes.end() - static_cast<std::ptrdiff_t>(suffix.size()));
}

} // namespace

QImage decodePicture(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw Failure("empty file");
    if (looksLikeBmp(bytes)) return decodeBmp(bytes);
    for (const OtherFormat& f : kOtherFormats) {
        if (!startsWith(bytes, f.start)) continue;
        if (!endsWith(bytes, f.end))
            throw Failure(std::string("file is truncated (the ") + f.name + " data has no end marker)");
        return readPicture(
            QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
            f.name);
    }
    throw Failure("not a picture (neither BMP, PNG, JPEG nor GIF)");
}

} // namespace ripple::qt
