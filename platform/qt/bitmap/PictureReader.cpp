#include "platform/qt/bitmap/PictureReader.h"

#include "platform/Failure.h"
#include "platform/qt/bitmap/CompositeOverBlack.h"
#include "platform/qt/bitmap/ExifOrientation.h"
#include "platform/qt/bitmap/ImageReaderMessages.h"
#include "platform/qt/bitmap/JpegDecoderDamage.h"
#include "platform/qt/bitmap/PictureSizeCheck.h"
#include "platform/qt/bitmap/PngColourKey.h"

#include <QBuffer>
#include <QImageReader>

#include <string>
#include <utility>

namespace ripple::qt {

namespace {

void checkSize(QSize size) { checkPictureSize(size.width(), size.height()); }

[[noreturn]] void failDecoding(const std::string& reason) { throw Failure("cannot be decoded (" + reason + ")"); }

// One reading of a picture by Qt's reader, with what the reader and its
// library report while it lasts collected for the failure.
class Reading {
public:
    Reading(const QByteArray& data, const char* format) {
        QImageReader::setAllocationLimit(static_cast<int>(kMaxDecodedBytes / (1024 * 1024)));
        buffer_.setData(data);
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        reader_.setFormat(format);
        // A photo is shown the way up its camera recorded, as viewers show
        // it: the reader turns or mirrors it by its Exif orientation, before
        // it is fitted to the mode.
        reader_.setAutoTransform(true);
        if (const QSize announced = reader_.size(); announced.isValid()) checkSize(announced);
    }

    // The reader's next image. Raises Failure when it makes none.
    QImage next() {
        QImage image = reader_.read();
        if (image.isNull()) {
            const std::string reported = messages_.reason();
            failDecoding(reported.empty() ? reader_.errorString().toStdString() : reported);
        }
        return image;
    }

    const ImageReaderMessages& messages() const { return messages_; }

private:
    // First in, last out: the messages of the whole reading are collected.
    ImageReaderMessages messages_;
    QBuffer buffer_;
    QImageReader reader_;
};

// Each image composited onto the canvas costs the reader up to a canvas of
// pixels; this many are enough for any real tiled GIF.
constexpr std::uint64_t kMaxFirstFramePixels = std::uint64_t{1} << 28;

// Qt's reader composites each image onto the ones before by their disposal
// rules when they are read one after another: the first frame is the
// canvas once its last image is read.
QImage readFirstFrame(Reading& reading, std::size_t images) {
    QImage canvas = reading.next();
    const std::uint64_t canvasPixels = std::uint64_t(canvas.width()) * std::uint64_t(canvas.height());
    if (images * canvasPixels > kMaxFirstFramePixels)
        throw Failure("the first frame is built from " + std::to_string(images) +
                      " images, too many for a picture of " + std::to_string(canvas.width()) + " x " +
                      std::to_string(canvas.height()) + " pixels");
    for (std::size_t i = 1; i < images; ++i) {
        // Let go of the canvas first, so that the reader draws on its own
        // copy instead of copying it for every image.
        canvas = QImage();
        canvas = reading.next();
    }
    return canvas;
}

} // namespace

QImage readPng(const QByteArray& data, const PngLayout& layout) {
    // The reading ends first: the reader holds on to what it decoded.
    QImage image = Reading(data, "png").next();
    // Its header's size passed the size check; the decoded one must be it.
    if (image.width() != static_cast<int>(layout.width) || image.height() != static_cast<int>(layout.height))
        failDecoding("decoded to " + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
                     " pixels instead of " + std::to_string(layout.width) + " x " + std::to_string(layout.height));
    return orientedByExif(compositeOverBlack(applyColourKey(std::move(image), layout)), layout.orientation);
}

QImage readJpeg(const QByteArray& data) {
    QImage image;
    {
        Reading reading(data, "jpeg");
        image = reading.next();
        if (const std::string damage = jpegDecoderDamage(reading.messages()); !damage.empty()) failDecoding(damage);
    }
    checkSize(image.size());
    return compositeOverBlack(std::move(image));
}

QImage readGif(const QByteArray& data, std::size_t imagesInFirstFrame) {
    QImage image;
    {
        Reading reading(data, "gif");
        image = readFirstFrame(reading, imagesInFirstFrame);
    }
    checkSize(image.size());
    return compositeOverBlack(std::move(image));
}

} // namespace ripple::qt
