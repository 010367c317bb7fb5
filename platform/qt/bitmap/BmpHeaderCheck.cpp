/*
 * Reduces the headers of a BMP to one BmpLayout, or throws Failure at the first thing that does
 * not fit. checkBmpLayout() settles the header size first, then dimensions, depth and compression,
 * and last the masks, colour table and pixel extent. The order matters: bytes are read only once
 * their range has been measured against the file, and later steps build on fields that earlier
 * ones have filled in. The table reader hands back the offset where the table ends, before which
 * the pixels may not start.
 */
#include "platform/qt/bitmap/BmpHeaderCheck.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/LittleEndian.h"

#include <array>
#include <bit>
#include <string>

namespace ripple::qt {

namespace {

std::int32_t i32(std::span<const std::uint8_t> b, std::size_t at) { return static_cast<std::int32_t>(readLe32(b, at)); }

[[noreturn]] void fail(const std::string& reason) { throw Failure(reason); }

// Takes 64-bit values because a height of -2147483648 has no positive counterpart in 32 bits, so
// negating it there would overflow. A negative height is legal and marks a top-down picture; only
// its magnitude goes on to checkPictureSize().
void checkSize(std::int64_t width, std::int64_t height) {
    if (width == 0) fail("width is zero");
    if (height == 0) fail("height is zero");
    if (width < 0) fail("width is negative (" + decimal(width) + ")");
    checkPictureSize(width, height < 0 ? -height : height);
}

void checkCompression(const BmpLayout& l, std::uint32_t headerBytes) {
    // The 64-byte header's numbers above the run lengths mean other codings.
    if (headerBytes == kBmpOs2HeaderSize && l.compression > kBmpRle4)
        fail("unsupported compression " + decimal(l.compression) + " for the 64-byte header");
    const bool fits = l.compression == kBmpRgb || (l.compression == kBmpRle8 && l.bitCount == 8) ||
                      (l.compression == kBmpRle4 && l.bitCount == 4) ||
                      (l.compression == kBmpBitfields && (l.bitCount == 16 || l.bitCount == 32));
    if (!fits)
        fail("unsupported compression " + decimal(l.compression) + " for a " + decimal(l.bitCount) + "-bit picture");
    if (l.runLengthEncoded() && l.topDown) fail("a top-down picture cannot be run-length encoded");
}

// A table of 1 << bitCount entries is meant when the headers give no count
// (the oldest and the shortest have no field for it) or a count of zero; a
// file whose pixels start before such a table's end holds only the entries
// before them, and the others are black. Above 8 bits the table is only a
// hint for palette displays, and is not read.
std::size_t readColourTable(std::span<const std::uint8_t> file, BmpLayout& l, std::size_t tableAt,
                            std::size_t entryBytes, std::uint32_t coloursUsed, std::uint32_t pixelOffset) {
    // With tableAt returned, the pixels may start right after the headers or masks; a table lying
    // in between is passed over by pixelOffset, and l.colours stays empty.
    if (l.bitCount > 8) return tableAt;
    const std::uint64_t maxColours = std::uint64_t{1} << l.bitCount;
    if (coloursUsed > maxColours)
        fail("too many colours (" + decimal(coloursUsed) + " for a " + decimal(l.bitCount) + "-bit picture, at most " +
             decimal(static_cast<std::int64_t>(maxColours)) + ")");
    const auto colours = static_cast<std::size_t>(coloursUsed != 0 ? coloursUsed : maxColours);
    std::size_t stored = colours;
    // With 8 bits, a table at 54 and pixels at 118 there is room for 64 bytes: 16 entries are read
    // and the other 240 become black. When not even one entry fits before the pixels, stored keeps
    // the full count and the file is refused, here or by the caller's offset check.
    if (coloursUsed == 0 && pixelOffset >= tableAt + entryBytes && pixelOffset < tableAt + colours * entryBytes)
        stored = (pixelOffset - tableAt) / entryBytes;
    const std::size_t tableEnd = tableAt + stored * entryBytes;
    // Has to come before the loop, which indexes file directly.
    if (tableEnd > file.size())
        fail("file is truncated (colour table needs " + decimal(static_cast<std::int64_t>(tableEnd)) + " bytes, " +
             decimal(static_cast<std::int64_t>(file.size())) + " present)");
    l.colours.reserve(colours);
    // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is not looked at.
    for (std::size_t at = tableAt; at < tableEnd; at += entryBytes)
        l.colours.push_back({file[at + 2], file[at + 1], file[at]});
    // Adds entries only when stored was cut short above. The size is then the number of colours
    // meant, the limit that pixel indices are held to.
    l.colours.resize(colours, Colour{0, 0, 0});
    return tableEnd;
}

// Each channel one unbroken run of bits inside the pixel, no two channels
// sharing a bit: what the decoder can scale to 8-bit channels. The alpha
// channel may be absent.
void checkMasks(const BmpLayout& l) {
    // Shifted in 64 bits because bitCount may be 32, which is too far for a 32-bit value.
    const std::uint64_t pixelBits = (std::uint64_t{1} << l.bitCount) - 1;
    std::uint32_t seen = 0;
    const std::array<std::uint32_t, 4> channels{l.masks[0], l.masks[1], l.masks[2], l.alphaMask};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::uint32_t mask = channels[i];
        if (mask == 0 && i == 3) break;
        if (mask == 0 || (mask & ~pixelBits) != 0 || (mask & seen) != 0) fail("malformed colour masks");
        // Moved down to bit 0, an unbroken run is one less than a power of two, so it shares no
        // bit with its successor. 0x03e0 becomes 0x1f, and 0x1f & 0x20 is 0; 0x0500 becomes 5, and
        // 5 & 6 is 4, so it is refused. A zero mask must not get this far: countr_zero would give
        // 32, an undefined shift.
        const std::uint32_t shifted = mask >> std::countr_zero(mask);
        if ((shifted & (shifted + 1)) != 0) fail("malformed colour masks");
        seen |= mask;
    }
}

} // namespace

bool looksLikeBmp(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 'B' && file[1] == 'M'; }

BmpLayout checkBmpLayout(std::span<const std::uint8_t> file) {
    const std::size_t fileBytes = file.size();
    // The four bytes past the file header hold the info header's own size, which decides how the
    // rest is read.
    if (fileBytes < std::size_t{kBmpFileHeaderSize} + 4)
        fail("file is truncated (headers need at least " + decimal(std::size_t{kBmpFileHeaderSize} + 4) + " bytes, " +
             decimal(fileBytes) + " present)");
    if (!looksLikeBmp(file)) fail("not a BMP file");
    const std::uint32_t declaredBytes = readLe32(file, 2);
    const std::uint32_t pixelOffset = readLe32(file, 10);
    const std::uint32_t headerBytes = readLe32(file, 14);
    if (!knownBmpHeaderSize(headerBytes)) fail("unsupported header size " + decimal(headerBytes));
    // Once this has passed, fields inside headerBytes can be read without a further range check.
    if (std::size_t{kBmpFileHeaderSize} + headerBytes > fileBytes)
        fail("file is truncated (headers need " + decimal(std::size_t{kBmpFileHeaderSize} + headerBytes) + " bytes, " +
             decimal(fileBytes) + " present)");
    // Writers often leave the declared size zero; a larger one means bytes are missing.
    if (declaredBytes > fileBytes)
        fail("file is truncated (header declares " + decimal(declaredBytes) + " bytes, " + decimal(fileBytes) +
             " present)");

    BmpLayout l;
    const std::size_t h = std::size_t{kBmpFileHeaderSize};
    std::uint16_t planes = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t coloursUsed = 0;
    std::size_t tableAt = h + headerBytes;
    std::size_t entryBytes = 4;
    if (headerBytes == kBmpCoreHeaderSize) {
        // Both sizes are unsigned 16-bit values in this header, so it cannot describe a top-down
        // picture.
        width = readLe16(file, h + 4);
        height = readLe16(file, h + 6);
        planes = readLe16(file, h + 8);
        l.bitCount = readLe16(file, h + 10);
        entryBytes = 3;
        if (l.bitCount == 16 || l.bitCount == 32)
            fail("unsupported bit count " + decimal(l.bitCount) + " for the 12-byte header");
    } else {
        width = i32(file, h + 4);
        height = i32(file, h + 8);
        planes = readLe16(file, h + 12);
        l.bitCount = readLe16(file, h + 14);
        // The 16-byte header ends here: no compression, no colour count.
        if (headerBytes >= kBmpInfoHeaderSize) {
            l.compression = readLe32(file, h + 16);
            coloursUsed = readLe32(file, h + 32);
        }
    }
    // Must precede the narrowing casts and the negation below, which expect dimensions that have
    // been checked.
    checkSize(width, height);
    l.width = static_cast<std::int32_t>(width);
    l.topDown = height < 0;
    l.height = static_cast<std::int32_t>(height < 0 ? -height : height);
    if (planes != 1) fail("planes is " + decimal(planes) + ", must be 1");
    if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 16 && l.bitCount != 24 &&
        l.bitCount != 32)
        fail("unsupported bit count " + decimal(l.bitCount));
    checkCompression(l, headerBytes);

    if (l.compression == kBmpBitfields) {
        // The 40-byte header keeps its masks just after it; the larger ones inside.
        const std::size_t masksAt = headerBytes == kBmpInfoHeaderSize ? tableAt : h + kBmpInfoHeaderSize;
        // Three masks of 4 bytes push the table back, from offset 54 to 66.
        if (headerBytes == kBmpInfoHeaderSize) tableAt += 12;
        if (tableAt > fileBytes)
            fail("file is truncated (colour masks need " + decimal(tableAt) + " bytes, " + decimal(fileBytes) +
                 " present)");
        l.masks = {readLe32(file, masksAt), readLe32(file, masksAt + 4), readLe32(file, masksAt + 8)};
        if (headerBytes >= kBmpAlphaHeaderSize) l.alphaMask = readLe32(file, masksAt + 12);
        checkMasks(l);
    } else if (l.bitCount == 16) {
        // Without masks in the file, 16-bit pixels have five bits a channel and the top bit is
        // ignored.
        l.masks = {0x7c00, 0x03e0, 0x001f};
    } else if (l.bitCount == 32) {
        l.masks = {0xff0000, 0x00ff00, 0x0000ff};
    }

    const std::size_t tableEnd = readColourTable(file, l, tableAt, entryBytes, coloursUsed, pixelOffset);
    if (pixelOffset < tableEnd)
        fail("bogus pixel offset " + decimal(pixelOffset) + " (the headers and colour table end at " +
             decimal(tableEnd) + ")");
    // Keeps the subtraction below from wrapping and leaves at least one byte present.
    if (pixelOffset >= fileBytes)
        fail("bogus pixel offset " + decimal(pixelOffset) + " (the file has " + decimal(fileBytes) + " bytes)");
    l.pixelOffset = pixelOffset;
    const std::size_t present = fileBytes - pixelOffset;

    if (l.runLengthEncoded()) {
        // A run-length compression can only have come from a header of 40 bytes or more, so this
        // field exists. Zero means no length was given, and the stream may then use the rest of
        // the file.
        const std::uint32_t streamBytes = readLe32(file, h + 20);
        if (streamBytes > present)
            fail("file is truncated (run-length data needs " + decimal(streamBytes) + " bytes, " + decimal(present) +
                 " present)");
        l.pixelBytes = streamBytes != 0 ? streamBytes : present;
    } else {
        // Five pixels of 4 bits are 20 bits, so a row takes (20 + 31) / 32 * 4 = 4 bytes. Bytes
        // after the last row are tolerated and left out of pixelBytes.
        const std::size_t needed = l.rowBytes() * static_cast<std::size_t>(l.height);
        if (needed > present)
            fail("file is truncated (pixel data needs " + decimal(static_cast<std::int64_t>(needed)) + " bytes, " +
                 decimal(present) + " present)");
        l.pixelBytes = needed;
    }
    return l;
}

} // namespace ripple::qt
