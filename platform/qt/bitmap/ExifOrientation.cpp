/*
 * Finds the orientation value in a TIFF structure and turns a picture accordingly.
 * exifOrientation() reads the byte order, follows the offset to the first directory and searches
 * its entries; whatever is malformed or absent gives 1, which orientedByExif() treats as leaving
 * the picture alone.
 */
#include "platform/qt/bitmap/ExifOrientation.h"

#include "platform/BigEndian.h"
#include "platform/LittleEndian.h"

#include <QTransform>

namespace ripple::qt {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;

class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> tiff) : tiff_(tiff) {}

    // Has to run before other reads, since it sets the byte order that u16() and u32() use,
    // already for the 42 here.
    bool readHeader() {
        if (tiff_.size() < 8) return false;
        if (tiff_[0] == 'I' && tiff_[1] == 'I') bigEndian_ = false;
        else if (tiff_[0] == 'M' && tiff_[1] == 'M') bigEndian_ = true;
        else return false;
        return u16(2) == 42;
    }

    std::uint16_t u16(std::size_t at) const { return bigEndian_ ? readBe16(tiff_, at) : readLe16(tiff_, at); }

    std::uint32_t u32(std::size_t at) const { return bigEndian_ ? readBe32(tiff_, at) : readLe32(tiff_, at); }

    std::size_t size() const { return tiff_.size(); }

private:
    std::span<const std::uint8_t> tiff_;
    bool bigEndian_ = false;
};

} // namespace

int exifOrientation(std::span<const std::uint8_t> tiff) {
    TiffReader reader(tiff);
    if (!reader.readHeader()) return 1;
    const std::uint32_t directory = reader.u32(4);
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (directory > reader.size() || reader.size() - directory < 2) return 1;
    const std::size_t entries = reader.u16(directory);
    // The entries that lie inside the structure; a count beyond is malformed.
    if ((reader.size() - directory - 2) / kEntryBytes < entries) return 1;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * kEntryBytes;
        if (reader.u16(entry) != kOrientationTag) continue;
        if (reader.u16(entry + 2) != kShortType || reader.u32(entry + 4) != 1) return 1;
        // A single short sits in the first two bytes of the 4-byte value field, in either byte
        // order.
        const int value = reader.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

QImage orientedByExif(const QImage& stored, int orientation) {
    const auto turned = [&](qreal degrees) { return stored.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case 2: // mirrored left to right
        return stored.mirrored(true, false);
    case 3: // turned half round
        return stored.mirrored(true, true);
    case 4: // mirrored top to bottom
        return stored.mirrored(false, true);
    case 5: // mirrored along the leading diagonal
        // The turn takes (x, y) to (height - 1 - y, x), and the mirroring makes that (y, x).
        // Orientations 5 to 8 swap width and height.
        return turned(90).mirrored(true, false);
    case 6: // turned a quarter clockwise
        return turned(90);
    case 7: // mirrored along the other diagonal
        return turned(90).mirrored(false, true);
    case 8: // turned a quarter anticlockwise
        return turned(270);
    default: return stored;
    }
}

} // namespace ripple::qt
