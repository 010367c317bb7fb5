/*
 * Turns picture descriptions into BMP bytes, either in memory or streamed to a file. Both routes
 * take their headers from headersOf(), which needs the pixel byte count in advance because the
 * file size and pixel offset are stored ahead of the pixels. Indexed pictures first get a layout
 * from indexedLayout(), then their rows are added bottom-up with padding. The file writers finish
 * the headers before they create a StagedFile, so a picture that cannot be encoded fails before
 * any output starts, and they commit only after the last write.
 */
#include "platform/BmpWriter.h"

#include "platform/Failure.h"
#include "platform/LittleEndian.h"
#include "platform/StagedFile.h"

#include <algorithm>
#include <limits>
#include <string>

namespace ripple {

namespace {

constexpr std::uint32_t kDotsPerMetre = 2835; // 72 dots an inch
constexpr std::size_t kRowsWriteBytes = 1 << 16;

// The file size is stored in 32 bits. The sum arrives in 64 bits so that it can be compared before
// it is narrowed; width and height serve only the message.
void requireFits(std::int64_t width, std::int64_t height, std::uint64_t fileBytes) {
    if (fileBytes > std::numeric_limits<std::uint32_t>::max())
        throw Failure("BMP: a " + std::to_string(width) + "x" + std::to_string(height) +
                      " picture is too large for the format");
}

// Everything before the pixels, for pixelBytes of them.
std::vector<std::uint8_t> headersOf(const BmpPicture& picture, std::uint64_t pixelBytes) {
    if (!knownBmpHeaderSize(picture.headerSize))
        throw Failure("BMP: unsupported header size " + std::to_string(picture.headerSize));
    const bool core = picture.headerSize == kBmpCoreHeaderSize;
    // Only the 40-byte header has its masks behind it, as 12 extra bytes that move the pixels.
    // Larger headers that carry masks hold them inside.
    const bool masksAfterHeader = picture.headerSize == kBmpInfoHeaderSize && picture.compression == kBmpBitfields;
    const std::size_t entryBytes = core ? 3 : 4;
    // For a 40-byte header with 256 colours this is 14 + 40 + 1024 = 1078; with 5-6-5 masks and no
    // palette, 14 + 40 + 12 = 66.
    const std::size_t pixelOffset =
        kBmpFileHeaderSize + picture.headerSize + (masksAfterHeader ? 12 : 0) + picture.palette.size() * entryBytes;
    const std::uint64_t fileBytes = pixelOffset + pixelBytes;
    // Has to precede the narrowing casts below, which rely on the total fitting 32 bits.
    requireFits(picture.width, picture.height, fileBytes);

    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset);
    out.push_back('B');
    out.push_back('M');
    appendLe32(out, static_cast<std::uint32_t>(fileBytes));
    appendLe32(out, 0); // two reserved words
    appendLe32(out, static_cast<std::uint32_t>(pixelOffset));
    appendLe32(out, picture.headerSize);
    if (core) {
        appendLe16(out, static_cast<std::uint16_t>(picture.width));
        appendLe16(out, static_cast<std::uint16_t>(picture.height));
        appendLe16(out, 1); // planes
        appendLe16(out, picture.bitCount);
    } else {
        appendLe32(out, static_cast<std::uint32_t>(picture.width));
        // A negative height keeps its two's complement bits: -5 is stored as 0xfffffffb.
        appendLe32(out, static_cast<std::uint32_t>(picture.height));
        appendLe16(out, 1); // planes
        appendLe16(out, picture.bitCount);
    }
    // The 12- and 16-byte headers are already complete here, since both end with the bit count.
    if (picture.headerSize >= kBmpInfoHeaderSize) {
        appendLe32(out, picture.compression);
        appendLe32(out, static_cast<std::uint32_t>(pixelBytes));
        appendLe32(out, kDotsPerMetre);
        appendLe32(out, kDotsPerMetre);
        appendLe32(out, static_cast<std::uint32_t>(picture.palette.size()));
        appendLe32(out, 0); // all colours important
        // The 64-byte header is larger than 40 bytes but has other fields in this place, so size
        // alone cannot decide.
        if (picture.headerSize > kBmpInfoHeaderSize && picture.headerSize != kBmpOs2HeaderSize)
            for (const std::uint32_t mask : picture.masks) appendLe32(out, mask);
        if (picture.headerSize >= kBmpAlphaHeaderSize && picture.headerSize != kBmpOs2HeaderSize)
            appendLe32(out, picture.alphaMask);
        // The rest of the larger headers (colour space, gamma, profile) stays zero.
        out.resize(kBmpFileHeaderSize + picture.headerSize, 0);
        // Has to follow the resize, which sets the length to the end of the header and would cut
        // these 12 bytes off again.
        if (masksAfterHeader)
            for (const std::uint32_t mask : picture.masks) appendLe32(out, mask);
    }
    for (const Colour& c : picture.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        if (!core) out.push_back(0);
    }
    return out;
}

// The frame exporter's layout with its palette, for pixels of width x height.
BmpPicture indexedLayout(const ByteGrid& pixels, const Palette& palette) {
    const std::int32_t width = pixels.width();
    const std::int32_t height = pixels.height();
    // Later code leans on this check: a width of at least 1 gives a stride of at least 4, so
    // writeIndexedBmp() never divides by zero.
    if (pixels.empty() || width < 1 || height < 1)
        throw Failure("BMP: cannot encode an empty picture (" + std::to_string(width) + "x" + std::to_string(height) +
                      ")");
    BmpPicture layout;
    layout.width = width;
    layout.height = height; // bottom-up
    layout.bitCount = 8;
    layout.palette.assign(palette.begin(), palette.end());
    return layout;
}

// Headers for pixelBytes of pixels, or a Failure naming path.
std::vector<std::uint8_t> headersFor(const std::filesystem::path& path, const BmpPicture& picture,
                                     std::uint64_t pixelBytes) {
    try {
        return headersOf(picture, pixelBytes);
    } catch (const Failure& failure) {
        throw Failure(path.string() + ": " + failure.what());
    }
}

} // namespace

std::vector<std::uint8_t> encodeBmp(const BmpPicture& picture) {
    std::vector<std::uint8_t> out = headersOf(picture, picture.pixels.size());
    out.insert(out.end(), picture.pixels.begin(), picture.pixels.end());
    return out;
}

// Width 7 gives 10 / 4 * 4 = 8, and width 8 stays 8. Widening before the addition keeps widths
// near the 32-bit limit from overflowing.
std::uint64_t bmpRowStride(std::int32_t width) { return (static_cast<std::uint64_t>(width) + 3) / 4 * 4; }

std::vector<std::uint8_t> encodeIndexedBmp(const ByteGrid& pixels, const Palette& palette) {
    BmpPicture picture = indexedLayout(pixels, palette);
    const std::uint64_t stride = bmpRowStride(picture.width);
    // Checked before the reserve below, so an oversized picture fails with a clear message and not
    // in a huge allocation.
    requireFits(picture.width, picture.height, kBmpPixelOffset + stride * static_cast<std::uint64_t>(picture.height));
    picture.pixels.reserve(static_cast<std::size_t>(stride) * static_cast<std::size_t>(picture.height));
    const std::size_t padding = static_cast<std::size_t>(stride) - static_cast<std::size_t>(picture.width);
    for (std::int32_t y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t* row = pixels.row(y);
        picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
        picture.pixels.insert(picture.pixels.end(), padding, std::uint8_t{0});
    }
    return encodeBmp(picture);
}

// Both writers stream into a staged file: the headers, then the rows as they
// are, never a second copy of the picture.
void writeIndexedBmp(const std::filesystem::path& path, const ByteGrid& pixels, const Palette& palette) {
    BmpPicture layout;
    try {
        layout = indexedLayout(pixels, palette);
    } catch (const Failure& failure) {
        throw Failure(path.string() + ": " + failure.what());
    }
    const std::uint64_t stride = bmpRowStride(layout.width);
    // The headers promise stride * height bytes before any row is written, so the loop below has
    // to write exactly that many.
    const std::vector<std::uint8_t> headers =
        headersFor(path, layout, stride * static_cast<std::uint64_t>(layout.height));
    StagedFile file(path);
    file.write(headers.data(), headers.size());
    // Rows go out a few at a time, each padded with zeros.
    const auto rowBytes = static_cast<std::size_t>(stride);
    // Whole rows only: a stride of 640 gives 65536 / 640 = 102 rows a write. A row longer than the
    // limit still goes out, alone.
    const std::size_t rowsPerWrite = std::max<std::size_t>(1, kRowsWriteBytes / rowBytes);
    std::vector<std::uint8_t> rows(rowBytes * rowsPerWrite, 0);
    std::size_t filled = 0;
    for (std::int32_t y = layout.height - 1; y >= 0; --y) {
        // Copies only the width, so the padding bytes keep the zeros the buffer was made with,
        // even when a slot is reused.
        std::copy_n(pixels.row(y), layout.width, rows.begin() + static_cast<std::ptrdiff_t>(filled * rowBytes));
        // The y == 0 test flushes a last, partly filled batch: 250 rows at 102 a write go out as
        // 102, 102 and 46.
        if (++filled == rowsPerWrite || y == 0) {
            file.write(rows.data(), filled * rowBytes);
            filled = 0;
        }
    }
    file.commit();
}

void writeBmp(const std::filesystem::path& path, const BmpPicture& picture) {
    const std::vector<std::uint8_t> headers = headersFor(path, picture, picture.pixels.size());
    StagedFile file(path);
    file.write(headers.data(), headers.size());
    file.write(picture.pixels.data(), picture.pixels.size());
    file.commit();
}

} // namespace ripple
