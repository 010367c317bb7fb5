/*
 * Moves whole files to and from byte vectors, reads or patches little-endian fields at given
 * offsets, and turns BMP bytes into packed pixels, top row first. Both decoders take size, row
 * direction and pixel offset from the header through get32, then copy row by row, leaving the
 * padding behind. flatRgbBmp goes the other way: it lays out padded rows and leaves the encoding
 * to encodeBmp.
 */
#include "tests/support/BmpBytes.h"

#include "platform/BmpWriter.h"
#include "platform/LittleEndian.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace ripple::test {

Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers opening
    // too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

// A field that the file does not hold is the test's fault, not a crash.
void requireField(const Bytes& bytes, std::size_t at, std::size_t size) {
    if (at + size > bytes.size())
        throw std::out_of_range("field at " + std::to_string(at) + " past the end of " + std::to_string(bytes.size()) +
                                " bytes");
}

} // namespace

std::uint32_t get32(const Bytes& bytes, std::size_t at) {
    requireField(bytes, at, 4);
    return readLe32(bytes, at);
}
std::uint16_t get16(const Bytes& bytes, std::size_t at) {
    requireField(bytes, at, 2);
    return readLe16(bytes, at);
}
// Overwrites bytes already there: a field reaching past the end throws before anything changes.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    requireField(bytes, at, 4);
    writeLe32(bytes, at, value);
}
void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    requireField(bytes, at, 2);
    writeLe16(bytes, at, value);
}

// Takes the file as 8-bit without looking at its bit count; the bytes copied are colour indices,
// not colours.
IndexedPicture decodeIndexedBmp(const Bytes& file) {
    IndexedPicture picture;
    picture.width = static_cast<std::int32_t>(get32(file, field::kWidth));
    const auto height = static_cast<std::int32_t>(get32(file, field::kHeight));
    // A negative height means rows stored from the top: 0xFFFFFFFE reads as -2, so two rows, top
    // first.
    const bool topDown = height < 0;
    picture.height = topDown ? -height : height;
    // Rows are padded to a multiple of four bytes: width 5 gives (5 + 3) / 4 * 4 = 8.
    const std::size_t stride = (static_cast<std::size_t>(picture.width) + 3) / 4 * 4;
    const std::size_t offset = get32(file, field::kPixelOffset);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        // Stored bottom-up with height 3, picture row 0 is stored row 2.
        const std::size_t stored = static_cast<std::size_t>(topDown ? y : picture.height - 1 - y);
        const std::size_t start = offset + stored * stride;
        // Only the pixels must be there, so a last row without its padding still passes.
        if (start + static_cast<std::size_t>(picture.width) > file.size()) throw std::runtime_error("short BMP");
        picture.pixels.insert(picture.pixels.end(), file.begin() + static_cast<std::ptrdiff_t>(start),
                              file.begin() + static_cast<std::ptrdiff_t>(start) + picture.width);
    }
    return picture;
}

} // namespace ripple::test

namespace ripple::test {

RgbPicture decodeBmpAsRgb(const Bytes& file) {
    const std::uint16_t bits = get16(file, field::kBitCount);
    if (bits != 8 && bits != 24) throw std::runtime_error("BMP of " + std::to_string(bits) + " bits");
    RgbPicture picture;
    picture.width = static_cast<std::int32_t>(get32(file, field::kWidth));
    const auto height = static_cast<std::int32_t>(get32(file, field::kHeight));
    const bool topDown = height < 0;
    picture.height = topDown ? -height : height;
    const std::size_t bytesPerPixel = bits / 8;
    // Padding counts bytes, not pixels: width 3 takes 9 bytes at 24 bits, padded to 12, but 3 at 8
    // bits, padded to 4.
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * bytesPerPixel + 3) / 4 * 4;
    const std::size_t offset = get32(file, field::kPixelOffset);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        const std::size_t start = offset + static_cast<std::size_t>(topDown ? y : picture.height - 1 - y) * stride;
        if (start + static_cast<std::size_t>(picture.width) * bytesPerPixel > file.size())
            throw std::runtime_error("short BMP");
        for (std::size_t x = 0; x < static_cast<std::size_t>(picture.width); ++x) {
            // Blue, green, red: in the pixel itself, or in the file's own colour table.
            const std::size_t at = bits == 24 ? start + 3 * x : field::kColourTable + 4 * std::size_t{file[start + x]};
            // Reversed into red, green, blue. Colour index 5 has its entry at 54 + 4 * 5 = 74; the
            // entry's fourth byte is not used.
            picture.rgb.insert(picture.rgb.end(), {file[at + 2], file[at + 1], file[at]});
        }
    }
    return picture;
}

Bytes flatRgbBmp(std::int32_t width, std::int32_t height, Colour colour) {
    BmpPicture file;
    file.width = width;
    file.height = height;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) file.pixels.insert(file.pixels.end(), {colour.b, colour.g, colour.r});
        // Zero bytes fill the row up to its stride: width 5 has 15 bytes of colour and gets one
        // more.
        file.pixels.resize(file.pixels.size() + stride - static_cast<std::size_t>(width) * 3, 0);
    }
    return encodeBmp(file);
}

} // namespace ripple::test
