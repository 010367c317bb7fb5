#include "platform/qt/bitmap/BitmapDecode.h"

#include "platform/Failure.h"
#include "platform/qt/bitmap/BmpCanonical.h"
#include "platform/qt/bitmap/BmpHeaderCheck.h"
#include "platform/qt/bitmap/BmpPixelCheck.h"
#include "platform/qt/bitmap/BmpRunLength.h"
#include "platform/qt/bitmap/GifStructure.h"
#include "platform/qt/bitmap/JpegDecoderWarnings.h"
#include "platform/qt/bitmap/JpegStructure.h"
#include "platform/qt/bitmap/PngChunks.h"
#include "platform/qt/bitmap/StructureFailure.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <string>

namespace ripple::qt {

namespace {

struct OtherFormat {
    const char* name; // Qt's name for it
    std::span<const std::uint8_t> start;
    // Checks the file's structure and returns the length of the picture in
    // it: what follows is not the picture's.
    std::size_t (*length)(std::span<const std::uint8_t>);
};

constexpr std::array<std::uint8_t, 8> kPngStart{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<std::uint8_t, 3> kJpegStart{0xff, 0xd8, 0xff};
constexpr std::array<std::uint8_t, 4> kGifStart{'G', 'I', 'F', '8'};

const std::array<OtherFormat, 2> kOtherFormats{{
    {"png", kPngStart, checkPngLength},
    {"gif", kGifStart, checkGifLength},
}};

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

void checkDecodedSize(QSize size) {
    const std::int64_t w = size.width();
    const std::int64_t h = size.height();
    if (w <= 0 || h <= 0) throw Failure("picture has no pixels");
    if (w > kMaxPictureSide || h > kMaxPictureSide)
        throw Failure("picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                      std::to_string(kMaxPictureSide) + " a side");
    if (w * h * 4 > kMaxDecodedBytes)
        throw Failure("picture is " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels, more than 256 MiB once decoded");
}

QImage readWithQt(const QByteArray& data, const char* format) {
    QImageReader::setAllocationLimit(static_cast<int>(kMaxDecodedBytes / (1024 * 1024)));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    if (const QSize announced = reader.size(); announced.isValid()) checkDecodedSize(announced);
    QImage image = reader.read();
    if (image.isNull()) throw Failure("cannot be decoded (" + reader.errorString().toStdString() + ")");
    checkDecodedSize(image.size());
    return image;
}

QImage decodeBmp(std::span<const std::uint8_t> bytes) {
    const BmpLayout layout = checkBmpLayout(bytes);
    QByteArray plain;
    if (layout.runLengthEncoded()) {
        const ExpandedRows rows = expandRunLength(bytes, layout);
        plain = plainBmp(layout, rows.bytes, rows.stride, 8);
    } else {
        checkPaletteIndices(bytes, layout);
        plain =
            plainBmp(layout, bytes.subspan(layout.pixelOffset, layout.pixelBytes), layout.rowBytes(), layout.bitCount);
    }
    QImage image = readWithQt(plain, "bmp");
    if (image.width() != layout.width || image.height() != layout.height)
        throw Failure("decoded to " + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
                      " pixels instead of " + std::to_string(layout.width) + " x " + std::to_string(layout.height));
    return image;
}

// The decoder's warnings decide: it fills what a cut or corrupt scan leaves
// out with grey instead of failing.
QImage decodeJpeg(std::span<const std::uint8_t> bytes) {
    const JpegLayout layout = checkJpegLayout(bytes);
    const JpegDecoderWarnings warnings;
    QImage image = readWithQt(jpegDecoderInput(bytes, layout), "jpeg");
    if (const std::string damage = warnings.damage(); !damage.empty()) failDamaged("JPEG", damage);
    return image;
}

} // namespace

QImage decodePicture(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw Failure("empty file");
    if (looksLikeBmp(bytes)) return decodeBmp(bytes);
    if (startsWith(bytes, kJpegStart)) return decodeJpeg(bytes);
    for (const OtherFormat& f : kOtherFormats) {
        if (!startsWith(bytes, f.start)) continue;
        return readWithQt(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(f.length(bytes))),
                          f.name);
    }
    throw Failure("not a picture (neither BMP, PNG, JPEG nor GIF)");
}

} // namespace ripple::qt
