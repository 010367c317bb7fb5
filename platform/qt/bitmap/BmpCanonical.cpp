/*
 * Assembles a complete BMP in memory from a checked layout and uncompressed rows, appending each
 * field in file order, low byte first. The sizes are worked out up front because the headers state
 * them ahead of the data they describe.
 */
#include "platform/qt/bitmap/BmpCanonical.h"

namespace ripple::qt {

namespace {

void put16(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8 & 0xff));
}

void put32(QByteArray& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

} // namespace

QByteArray plainBmp(const BmpLayout& layout, std::span<const std::uint8_t> rows, std::size_t stride,
                    std::uint16_t bitCount) {
    const bool bitfields = layout.compression == kBmpBitfields;
    const std::size_t tableBytes = bitCount <= 8 ? layout.colours.size() * 4 : 0;
    // Must equal the bytes appended before the rows: 256 colours at 8 bits give 14 + 40 + 1024 =
    // 1078.
    const std::size_t pixelOffset = 14 + 40 + (bitfields ? 12 : 0) + tableBytes;
    // No header field holds the stride; BMP readers round each row up to 4 bytes, so 3 pixels at
    // 24 bits need a stride of 12, not 9.
    const std::size_t pixelBytes = stride * static_cast<std::size_t>(layout.height);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(pixelOffset + pixelBytes));
    out.append("BM");
    put32(out, static_cast<std::uint32_t>(pixelOffset + pixelBytes));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(pixelOffset));
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(layout.width));
    // A negative height marks rows stored from the top down.
    put32(out, static_cast<std::uint32_t>(layout.topDown ? -layout.height : layout.height));
    put16(out, 1);
    put16(out, bitCount);
    put32(out, bitfields ? kBmpBitfields : kBmpRgb);
    put32(out, static_cast<std::uint32_t>(pixelBytes));
    put32(out, 2835); // 72 dots an inch, both ways
    put32(out, 2835);
    put32(out, static_cast<std::uint32_t>(tableBytes / 4));
    put32(out, 0);
    if (bitfields)
        for (const std::uint32_t mask : layout.masks) put32(out, mask);
    if (tableBytes > 0)
        for (const Colour& c : layout.colours) {
            out.append(static_cast<char>(c.b));
            out.append(static_cast<char>(c.g));
            out.append(static_cast<char>(c.r));
            out.append('\0');
        }
    out.append(reinterpret_cast<const char*>(rows.data()), static_cast<qsizetype>(pixelBytes));
    return out;
}

} // namespace ripple::qt
