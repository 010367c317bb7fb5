/*
 * Turns a picture from a file, from bytes in memory or from a QImage into a MemorySurface of a
 * given size and depth. Each of these ways wraps its source in a callable for fitPicture(), which
 * makes the surface, runs the callable, has convertInto() fill the surface and puts the picture's
 * name before any failure. Loading from a file also gives up the file's bytes as decoding passes
 * them.
 */
#include "platform/qt/bitmap/BitmapLoader.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/RegularFile.h"
#include "platform/qt/bitmap/BitmapDecode.h"
#include "platform/qt/bitmap/BitmapLoaderDetail.h"
#include "platform/qt/bitmap/PaletteDither.h"
#include "platform/qt/bitmap/PictureBytes.h"

#include <array>
#include <cstring>
#include <functional>
#include <new>

namespace ripple::qt {

namespace {

// An indexed picture whose every used entry is the default palette's entry
// of the same index is already in the display's format: its bytes are kept.
bool inDefaultPalette(const QImage& image) {
    if (image.format() != QImage::Format_Indexed8) return false;
    const QList<QRgb> table = image.colorTable();
    const Palette& palette = defaultPalette();
    std::array<bool, 256> used{};
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) used[row[x]] = true;
    }
    // Entries that no pixel uses may differ from the default palette. A pixel beyond the table
    // rules the picture out: index 20 with a table of 16 colours, for instance.
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) continue;
        if (i >= static_cast<std::size_t>(table.size())) return false;
        const QRgb c = table[static_cast<qsizetype>(i)];
        if (!(Colour{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                     static_cast<std::uint8_t>(qBlue(c))} == palette[i]))
            return false;
    }
    return true;
}

// Copies row by row because the two sides may pad their rows differently: three 16-bit pixels are
// 6 bytes, but QImage starts each row on a multiple of 4 and so steps by 8. The image must have
// the surface's size and bytes per pixel, as nothing is checked here.
void copyRows(const QImage& image, MemorySurface& surface) {
    const std::size_t rowBytes =
        static_cast<std::size_t>(surface.width()) * static_cast<std::size_t>(surface.bytesPerPixel());
    for (int y = 0; y < surface.height(); ++y)
        std::memcpy(surface.bits() + y * surface.pitch(), image.constScanLine(y), rowBytes);
}

void convertInto(const QImage& decoded, MemorySurface& surface) {
    const QSize size(surface.width(), surface.height());
    // All three conditions are needed: a picture that must be scaled gets blended colours, so its
    // indices could not be kept.
    if (surface.bitsPerPixel() == 8 && decoded.size() == size && inDefaultPalette(decoded)) {
        copyRows(decoded, surface);
        return;
    }
    QImage picture = decoded.convertToFormat(QImage::Format_RGB32);
    // Ignoring the aspect ratio gives exactly the surface's size, which copyRows() relies on.
    if (picture.size() != size) picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // One check covers both steps, since scaling a null image gives a null image again.
    if (picture.isNull()) throw Failure("not enough memory to fit the picture");
    switch (surface.bitsPerPixel()) {
    case 8: ditherToDefaultPalette(picture, surface.bits(), surface.pitch()); break;
    case 16: {
        const QImage rgb565 = picture.convertToFormat(QImage::Format_RGB16);
        if (rgb565.isNull()) throw Failure("not enough memory to convert the picture");
        copyRows(rgb565, surface);
        break;
    }
    // Format_RGB32 already holds four bytes a pixel, so a 32-bit surface takes the rows as they
    // are.
    default: copyRows(picture, surface);
    }
}

// The picture that decode gives, in a new surface; every failure names the picture.
std::shared_ptr<MemorySurface> fitPicture(const std::function<QImage()>& decode, const std::string& name,
                                          std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) {
    try {
        // The surface comes first, so if it cannot be made, no time goes into decoding.
        auto surface = std::make_shared<MemorySurface>(width, height, bitsPerPixel, DDSCAPS_SYSTEMMEMORY);
        convertInto(decode(), *surface);
        return surface;
    } catch (const Failure& failure) {
        throw Failure(name + ": " + failure.what());
    } catch (const std::bad_alloc&) {
        // Decoding, fitting or converting a picture can ask for more memory
        // than there is; that is a fault of this picture, not of the program.
        throw Failure(name + ": out of memory");
    }
}

} // namespace

namespace detail {

std::shared_ptr<MemorySurface> loadBitmapFromBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                                   std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) {
    return fitPicture([&] { return decodePicture(bytes); }, name, width, height, bitsPerPixel);
}

} // namespace detail

std::shared_ptr<MemorySurface> pictureSurface(const QImage& picture, const std::string& name, std::int32_t width,
                                              std::int32_t height, std::int32_t bitsPerPixel) {
    // The QImage returned shares its pixels with picture, so nothing is copied until a conversion
    // needs it.
    return fitPicture([&] { return picture; }, name, width, height, bitsPerPixel);
}

std::shared_ptr<MemorySurface> loadBitmapSurface(const std::string& path, std::int32_t width, std::int32_t height,
                                                 std::int32_t bitsPerPixel) {
    // Declared outside the callable, which holds it by reference: the file must last until
    // fitPicture() returns.
    PictureBytes file(path, detail::kMaxFileBytes);
    // Runs inside fitPicture(), so a decoding failure gets the path put before it. The inner
    // callback lets go of the bytes before each offset that the decoder reports; these must not be
    // read again.
    const auto decode = [&file] {
        QImage picture = decodePicture(file.bytes(), [&file](std::size_t offset) { file.releaseBefore(offset); });
        // Fitting and converting the picture need the file no more.
        file.releaseBefore(file.bytes().size());
        return picture;
    };
    return fitPicture(decode, path, width, height, bitsPerPixel);
}

// Uses the same size limit as loadBitmapSurface(), so a file too large to load is refused here
// too.
void checkPictureOpens(const std::string& path) { const RegularFile opened(path, detail::kMaxFileBytes); }

} // namespace ripple::qt
