#include "platform/qt/bitmap/PictureReader.h"

#include "platform/Failure.h"
#include "platform/qt/bitmap/BmpHeaderCheck.h"
#include "platform/qt/bitmap/CompositeOverBlack.h"
#include "platform/qt/bitmap/GifFirstFrame.h"
#include "platform/qt/bitmap/ImageReaderMessages.h"
#include "platform/qt/bitmap/PictureSizeCheck.h"
#include "platform/qt/bitmap/PngColourKey.h"
#include "platform/qt/bitmap/PngStructure.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace ripple::qt {

namespace {

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

void checkSize(QSize size) { checkPictureSize(size.width(), size.height()); }

// The JPEG library makes up what a damaged or cut scan lacks (grey) and only
// warns; those warnings refuse the picture. Its other warnings (an unknown
// revision, stray bytes between segments) leave a whole picture.
bool jpegDataDamaged(const QStringList& messages) {
    static const std::array<QLatin1StringView, 4> kDamage{
        QLatin1StringView("premature end"), QLatin1StringView("bad Huffman code"),
        QLatin1StringView("bad arithmetic code"), QLatin1StringView("instead of RST")};
    return std::any_of(messages.begin(), messages.end(), [](const QString& m) {
        return std::any_of(kDamage.begin(), kDamage.end(),
                           [&](QLatin1StringView d) { return m.contains(d, Qt::CaseInsensitive); });
    });
}

[[noreturn]] void failDecoding(const std::string& reason) { throw Failure("cannot be decoded (" + reason + ")"); }

// Each image composited onto the canvas costs the reader up to a canvas of
// pixels; this many are enough for any real tiled GIF.
constexpr std::uint64_t kMaxFirstFramePixels = std::uint64_t{1} << 28;

// Qt's reader composites each image onto the ones before by their disposal
// rules when they are read one after another: the first frame is the
// canvas once its last image is read. A null picture if one fails.
QImage readFirstFrame(QImageReader& reader, QImage canvas, std::span<const std::uint8_t> file) {
    const std::size_t images = gifImagesInFirstFrame(file);
    const std::uint64_t canvasPixels = std::uint64_t(canvas.width()) * std::uint64_t(canvas.height());
    if (images * canvasPixels > kMaxFirstFramePixels)
        throw Failure("the first frame is built from " + std::to_string(images) + " images, too many for a picture of " +
                      std::to_string(canvas.width()) + " x " + std::to_string(canvas.height()) + " pixels");
    for (std::size_t i = 1; i < images && !canvas.isNull(); ++i) {
        // Let go of the canvas first, so that the reader draws on its own
        // copy instead of copying it for every image.
        canvas = QImage();
        canvas = reader.read();
    }
    return canvas;
}

} // namespace

QImage readPicture(const QByteArray& data, const char* format) {
    const bool png = std::strcmp(format, "png") == 0;
    const std::optional<PngLayout> pngLayout =
        png ? std::optional<PngLayout>(checkPngStructure(bytesOf(data))) : std::nullopt;

    const ImageReaderMessages messages;
    QImageReader::setAllocationLimit(static_cast<int>(kMaxDecodedBytes / (1024 * 1024)));
    QBuffer buffer;
    buffer.setData(pngLayout ? withoutColourKey(data, *pngLayout) : data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // A photo is shown the way up its camera recorded, as viewers show it:
    // the reader turns or mirrors it by its Exif orientation, before it is
    // fitted to the mode.
    reader.setAutoTransform(true);
    if (const QSize announced = reader.size(); announced.isValid()) checkSize(announced);
    QImage image = reader.read();
    if (std::strcmp(format, "gif") == 0 && !image.isNull()) image = readFirstFrame(reader, std::move(image), bytesOf(data));
    if (image.isNull()) {
        const std::string reported = messages.reason();
        failDecoding(reported.empty() ? reader.errorString().toStdString() : reported);
    }
    if (std::strcmp(format, "jpeg") == 0 && jpegDataDamaged(messages.messages())) failDecoding(messages.reason());
    checkSize(image.size());
    if (pngLayout) {
        if (image.width() != static_cast<int>(pngLayout->width) || image.height() != static_cast<int>(pngLayout->height))
            failDecoding("decoded to " + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
                         " pixels instead of " + std::to_string(pngLayout->width) + " x " +
                         std::to_string(pngLayout->height));
        image = applyColourKey(image, *pngLayout);
    }
    return compositeOverBlack(image);
}

} // namespace ripple::qt
