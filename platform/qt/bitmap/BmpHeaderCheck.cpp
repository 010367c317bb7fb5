#include "platform/qt/bitmap/BmpHeaderCheck.h"

#include "platform/Failure.h"
#include "platform/Format.h"

#include <bit>
#include <string>

namespace ripple::qt {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

std::int32_t i32(std::span<const std::uint8_t> b, std::size_t at) { return static_cast<std::int32_t>(u32(b, at)); }

[[noreturn]] void fail(const std::string& reason) { throw Failure(reason); }

bool knownHeaderSize(std::uint32_t size) {
    return size == kCoreHeaderBytes || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

void checkSize(std::int64_t width, std::int64_t height) {
    if (width == 0) fail("width is zero");
    if (height == 0) fail("height is zero");
    if (width < 0) fail("width is negative (" + decimal(width) + ")");
    const std::int64_t rows = height < 0 ? -height : height;
    if (width > kMaxPictureSide || rows > kMaxPictureSide)
        fail("picture is " + decimal(width) + " x " + decimal(rows) + " pixels, more than " + decimal(kMaxPictureSide) +
             " a side");
    if (width * rows * 4 > kMaxDecodedBytes)
        fail("picture is " + decimal(width) + " x " + decimal(rows) + " pixels, more than 256 MiB once decoded");
}

void checkCompression(const BmpLayout& l) {
    const bool fits = l.compression == kBmpRgb || (l.compression == kBmpRle8 && l.bitCount == 8) ||
                      (l.compression == kBmpRle4 && l.bitCount == 4) ||
                      (l.compression == kBmpBitfields && (l.bitCount == 16 || l.bitCount == 32));
    if (!fits)
        fail("unsupported compression " + decimal(l.compression) + " for a " + decimal(l.bitCount) + "-bit picture");
    if (l.runLengthEncoded() && l.topDown) fail("a top-down picture cannot be run-length encoded");
}

// Each channel one unbroken run of at most 8 bits inside the pixel, no two
// channels sharing a bit: what the decoder can turn into 8-bit channels.
void checkMasks(const BmpLayout& l) {
    const std::uint64_t pixelBits = (std::uint64_t{1} << l.bitCount) - 1;
    std::uint32_t seen = 0;
    for (const std::uint32_t mask : l.masks) {
        if (mask == 0 || (mask & ~pixelBits) != 0 || (mask & seen) != 0) fail("malformed colour masks");
        const std::uint32_t shifted = mask >> std::countr_zero(mask);
        if ((shifted & (shifted + 1)) != 0) fail("malformed colour masks");
        if (std::popcount(shifted) > 8) fail("colour masks wider than 8 bits are not supported");
        seen |= mask;
    }
}

} // namespace

bool looksLikeBmp(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 'B' && file[1] == 'M'; }

BmpLayout checkBmpLayout(std::span<const std::uint8_t> file) {
    const std::size_t fileBytes = file.size();
    if (fileBytes < kFileHeaderBytes + 4)
        fail("file is truncated (headers need at least " + decimal(kFileHeaderBytes + 4) + " bytes, " +
             decimal(fileBytes) + " present)");
    if (!looksLikeBmp(file)) fail("not a BMP file");
    const std::uint32_t declaredBytes = u32(file, 2);
    const std::uint32_t pixelOffset = u32(file, 10);
    const std::uint32_t headerBytes = u32(file, 14);
    if (!knownHeaderSize(headerBytes)) fail("unsupported header size " + decimal(headerBytes));
    if (kFileHeaderBytes + headerBytes > fileBytes)
        fail("file is truncated (headers need " + decimal(kFileHeaderBytes + headerBytes) + " bytes, " +
             decimal(fileBytes) + " present)");
    // Writers often leave the declared size zero; a larger one means bytes are missing.
    if (declaredBytes > fileBytes)
        fail("file is truncated (header declares " + decimal(declaredBytes) + " bytes, " + decimal(fileBytes) +
             " present)");

    BmpLayout l;
    const std::size_t h = kFileHeaderBytes;
    std::uint16_t planes = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t coloursUsed = 0;
    std::size_t tableAt = h + headerBytes;
    std::size_t entryBytes = 4;
    if (headerBytes == kCoreHeaderBytes) {
        width = u16(file, h + 4);
        height = u16(file, h + 6);
        planes = u16(file, h + 8);
        l.bitCount = u16(file, h + 10);
        entryBytes = 3;
        if (l.bitCount == 16 || l.bitCount == 32)
            fail("unsupported bit count " + decimal(l.bitCount) + " for the 12-byte header");
    } else {
        width = i32(file, h + 4);
        height = i32(file, h + 8);
        planes = u16(file, h + 12);
        l.bitCount = u16(file, h + 14);
        l.compression = u32(file, h + 16);
        coloursUsed = u32(file, h + 32);
    }
    checkSize(width, height);
    l.width = static_cast<std::int32_t>(width);
    l.topDown = height < 0;
    l.height = static_cast<std::int32_t>(height < 0 ? -height : height);
    if (planes != 1) fail("planes is " + decimal(planes) + ", must be 1");
    if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 16 && l.bitCount != 24 &&
        l.bitCount != 32)
        fail("unsupported bit count " + decimal(l.bitCount));
    checkCompression(l);

    if (l.compression == kBmpBitfields) {
        // The 40-byte header keeps its masks just after it; the larger ones inside.
        const std::size_t masksAt = headerBytes == 40 ? tableAt : h + 40;
        if (headerBytes == 40) tableAt += 12;
        if (tableAt > fileBytes)
            fail("file is truncated (colour masks need " + decimal(tableAt) + " bytes, " + decimal(fileBytes) +
                 " present)");
        l.masks = {u32(file, masksAt), u32(file, masksAt + 4), u32(file, masksAt + 8)};
        checkMasks(l);
    }

    const std::uint64_t maxColours = l.bitCount <= 8 ? std::uint64_t{1} << l.bitCount : 256;
    std::uint64_t colours = coloursUsed;
    if (colours == 0 && l.bitCount <= 8) colours = maxColours;
    if (colours > maxColours)
        fail("too many colours (" + decimal(static_cast<std::int64_t>(colours)) + " for a " + decimal(l.bitCount) +
             "-bit picture, at most " + decimal(static_cast<std::int64_t>(maxColours)) + ")");
    const std::size_t tableEnd = tableAt + static_cast<std::size_t>(colours) * entryBytes;
    if (tableEnd > fileBytes)
        fail("file is truncated (colour table needs " + decimal(tableEnd) + " bytes, " + decimal(fileBytes) +
             " present)");
    l.colours.reserve(static_cast<std::size_t>(colours));
    for (std::size_t at = tableAt; at < tableEnd; at += entryBytes)
        l.colours.push_back({file[at + 2], file[at + 1], file[at]});

    if (pixelOffset < tableEnd)
        fail("bogus pixel offset " + decimal(pixelOffset) + " (the headers and colour table end at " +
             decimal(tableEnd) + ")");
    if (pixelOffset >= fileBytes)
        fail("bogus pixel offset " + decimal(pixelOffset) + " (the file has " + decimal(fileBytes) + " bytes)");
    l.pixelOffset = pixelOffset;
    const std::size_t present = fileBytes - pixelOffset;

    if (l.runLengthEncoded()) {
        const std::uint32_t streamBytes = u32(file, h + 20);
        if (streamBytes > present)
            fail("file is truncated (run-length data needs " + decimal(streamBytes) + " bytes, " + decimal(present) +
                 " present)");
        l.pixelBytes = streamBytes != 0 ? streamBytes : present;
    } else {
        const std::size_t needed = l.rowBytes() * static_cast<std::size_t>(l.height);
        if (needed > present)
            fail("file is truncated (pixel data needs " + decimal(static_cast<std::int64_t>(needed)) + " bytes, " +
                 decimal(present) + " present)");
        l.pixelBytes = needed;
    }
    return l;
}

} // namespace ripple::qt
