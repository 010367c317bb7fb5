#include "platform/qt/bitmap/BmpDecode.h"

#include "platform/Failure.h"
#include "platform/LittleEndian.h"
#include "platform/qt/bitmap/BmpHeaderCheck.h"
#include "platform/qt/bitmap/BmpPixelCheck.h"
#include "platform/qt/bitmap/BmpRunLength.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ripple::qt {

namespace {

// Rows are decoded a megabyte of the file at a time before the bytes behind
// are let go of.
constexpr std::size_t kBytesBetweenPasses = std::size_t{1} << 20;

// The rows as the file stores them: stride bytes apart, bottom row first
// unless the picture is top-down.
struct StoredRows {
    std::span<const std::uint8_t> bytes;
    std::size_t stride = 0;
    std::uint16_t bitCount = 0;
    bool topDown = false;
    // Where bytes start in the file, and whom to tell of the rows behind
    // (none: rows that are not the file's own).
    std::size_t fileOffset = 0;
    const BytesPassed* passed = nullptr;

    // Calls decodeRow(y, row) for every row in the order the file stores
    // them, so that the file's bytes are passed once, front to back.
    template <typename DecodeRow>
    void forEach(std::int32_t height, DecodeRow decodeRow) const {
        const std::size_t rowsBetweenPasses = std::max<std::size_t>(1, kBytesBetweenPasses / stride);
        for (std::int32_t stored = 0; stored < height; ++stored) {
            decodeRow(topDown ? stored : height - 1 - stored,
                      bytes.subspan(static_cast<std::size_t>(stored) * stride, stride));
            const auto done = static_cast<std::size_t>(stored) + 1;
            if (passed != nullptr && *passed && done % rowsBetweenPasses == 0) (*passed)(fileOffset + done * stride);
        }
    }
};

// One channel of a bit-field pixel, scaled to 8 bits so that its full value
// is 255 whatever its width: shifting a narrow channel up would leave white
// short of white (31 in five bits would be 248), and a wide one is narrowed
// the same way.
class Channel {
public:
    explicit Channel(std::uint32_t mask) : mask_(mask), shift_(std::countr_zero(mask)), max_(mask >> shift_) {}

    std::uint64_t value(std::uint32_t word) const { return (word & mask_) >> shift_; }
    std::uint64_t max() const { return max_; }

    int operator()(std::uint32_t word) const { return static_cast<int>((value(word) * 255 + max_ / 2) / max_); }

private:
    std::uint32_t mask_;
    int shift_;
    std::uint64_t max_;
};

// A colour channel over black, as the picture is shown on the screen: scaled
// and weighted by the alpha channel in one step, rounded once.
class OverBlack {
public:
    OverBlack(std::uint32_t colourMask, const Channel& alpha)
        : colour_(colourMask), alpha_(alpha), full_(colour_.max() * alpha.max()) {}

    int operator()(std::uint32_t word) const {
        return static_cast<int>((colour_.value(word) * 255 * alpha_.value(word) + full_ / 2) / full_);
    }

private:
    Channel colour_;
    const Channel& alpha_;
    std::uint64_t full_;
};

QImage blankImage(const BmpLayout& layout, QImage::Format format) {
    QImage image(layout.width, layout.height, format);
    if (image.isNull()) throw Failure("not enough memory to decode the picture");
    return image;
}

QImage indexedImage(const BmpLayout& layout, const StoredRows& rows) {
    QImage image = blankImage(layout, QImage::Format_Indexed8);
    QList<QRgb> table;
    table.reserve(static_cast<qsizetype>(layout.colours.size()));
    for (const Colour& c : layout.colours) table.push_back(qRgb(c.r, c.g, c.b));
    image.setColorTable(table);
    const unsigned bits = rows.bitCount;
    const unsigned mask = (1u << bits) - 1;
    rows.forEach(layout.height, [&](std::int32_t y, std::span<const std::uint8_t> in) {
        uchar* out = image.scanLine(y);
        // A byte a pixel is already what the image holds (and what every
        // run-length file expands to): the row is copied whole.
        if (bits == 8) {
            std::memcpy(out, in.data(), static_cast<std::size_t>(layout.width));
            return;
        }
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            out[x] = static_cast<uchar>((in[bit / 8] >> (8 - bits - bit % 8)) & mask);
        }
    });
    return image;
}

QImage threeByteImage(const BmpLayout& layout, const StoredRows& rows) {
    QImage image = blankImage(layout, QImage::Format_RGB32);
    rows.forEach(layout.height, [&](std::int32_t y, std::span<const std::uint8_t> in) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::size_t p = static_cast<std::size_t>(x) * 3;
            out[x] = qRgb(in[p + 2], in[p + 1], in[p]);
        }
    });
    return image;
}

// 16 and 32-bit pixels: one little-endian word each, which the three
// channels turn into the pixel's colour.
template <typename ChannelOf>
QImage wordImage(const BmpLayout& layout, const StoredRows& rows, const ChannelOf& red, const ChannelOf& green,
                 const ChannelOf& blue) {
    QImage image = blankImage(layout, QImage::Format_RGB32);
    const std::size_t wordBytes = rows.bitCount / 8u;
    rows.forEach(layout.height, [&](std::int32_t y, std::span<const std::uint8_t> in) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::size_t p = static_cast<std::size_t>(x) * wordBytes;
            const std::uint32_t word = wordBytes == 2 ? readLe16(in, p) : readLe32(in, p);
            out[x] = qRgb(red(word), green(word), blue(word));
        }
    });
    return image;
}

QImage directImage(const BmpLayout& layout, const StoredRows& rows) {
    if (rows.bitCount == 24) return threeByteImage(layout, rows);
    if (layout.alphaMask == 0)
        return wordImage(layout, rows, Channel(layout.masks[0]), Channel(layout.masks[1]), Channel(layout.masks[2]));
    const Channel alpha(layout.alphaMask);
    return wordImage(layout, rows, OverBlack(layout.masks[0], alpha), OverBlack(layout.masks[1], alpha),
                     OverBlack(layout.masks[2], alpha));
}

} // namespace

QImage decodeBmp(std::span<const std::uint8_t> file, const BytesPassed& passed) {
    const BmpLayout layout = checkBmpLayout(file);
    if (layout.runLengthEncoded()) {
        const ExpandedRows expanded = expandRunLength(file, layout);
        // The expanded rows are all that is read from here on.
        if (passed) passed(file.size());
        return indexedImage(layout, {expanded.bytes, expanded.stride, 8, false});
    }
    const StoredRows rows{file.subspan(layout.pixelOffset, layout.pixelBytes),
                          layout.rowBytes(),
                          layout.bitCount,
                          layout.topDown,
                          layout.pixelOffset,
                          &passed};
    if (layout.bitCount <= 8) {
        checkPaletteIndices(file, layout);
        return indexedImage(layout, rows);
    }
    return directImage(layout, rows);
}

} // namespace ripple::qt
