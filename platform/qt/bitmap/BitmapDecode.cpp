/*
 * Tells a picture's format from its content and passes it to the matching decoder. BMP goes
 * straight to decodeBmp(); the others first have their structure checked, and the result of that
 * check settles which bytes the reader gets.
 */
#include "platform/qt/bitmap/BitmapDecode.h"

#include "platform/Failure.h"
#include "platform/qt/bitmap/BmpDecode.h"
#include "platform/qt/bitmap/BmpHeaderCheck.h"
#include "platform/qt/bitmap/GifStructure.h"
#include "platform/qt/bitmap/JpegStructure.h"
#include "platform/qt/bitmap/PictureReader.h"
#include "platform/qt/bitmap/PngStructure.h"

#include <algorithm>
#include <array>

namespace ripple::qt {

namespace {

constexpr std::array<std::uint8_t, 3> kJpegStart{0xff, 0xd8, 0xff};
// The part that the signatures GIF87a and GIF89a have in common.
constexpr std::array<std::uint8_t, 4> kGifStart{'G', 'I', 'F', '8'};

// The size is compared first, so that a file shorter than the prefix is not read past its end.
bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// The first bytes of the file, sharing them: they outlive the reading.
QByteArray firstBytes(std::span<const std::uint8_t> bytes, std::size_t length) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(length));
}

QImage decodePng(std::span<const std::uint8_t> bytes) {
    const PngLayout layout = checkPngStructure(bytes);
    // A null decoderInput means that the file's own bytes serve, cut at layout.length; otherwise
    // the check's own array is read instead.
    return readPng(layout.decoderInput.isNull() ? firstBytes(bytes, layout.length) : layout.decoderInput, layout);
}

QImage decodeJpeg(std::span<const std::uint8_t> bytes) {
    return readJpeg(jpegDecoderInput(bytes, checkJpegLayout(bytes)));
}

QImage decodeGif(std::span<const std::uint8_t> bytes) {
    const GifLayout layout = checkGifLayout(bytes);
    return readGif(layout.rearranged.isNull() ? firstBytes(bytes, layout.length) : layout.rearranged,
                   layout.imagesInFirstFrame);
}

} // namespace

// The first match decides, and a decoder's failure is final: no other format is tried. Only the
// BMP decoder is given passed.
QImage decodePicture(std::span<const std::uint8_t> bytes, const BytesPassed& passed) {
    if (bytes.empty()) throw Failure("empty file");
    if (looksLikeBmp(bytes)) return decodeBmp(bytes, passed);
    if (looksLikePng(bytes)) return decodePng(bytes);
    if (startsWith(bytes, kJpegStart)) return decodeJpeg(bytes);
    if (startsWith(bytes, kGifStart)) return decodeGif(bytes);
    throw Failure("not a picture (neither BMP, PNG, JPEG nor GIF)");
}

} // namespace ripple::qt
