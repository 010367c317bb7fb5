/*
 * Moves whole files in and out of memory and reads or writes little-endian integers at byte
 * offsets in them. The decoder builds on the getters: it takes size and pixel offset from the
 * header, then gathers the rows top to bottom without their padding. It expects one uncompressed
 * byte per pixel and copies those indices without looking up colours.
 */
#include "BmpBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ripple::test {

Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::uint32_t get32(const Bytes& bytes, std::size_t at) {
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more cannot
    // overflow a signed int.
    return std::uint32_t{bytes.at(at)} | std::uint32_t{bytes.at(at + 1)} << 8 | std::uint32_t{bytes.at(at + 2)} << 16 |
           std::uint32_t{bytes.at(at + 3)} << 24;
}
std::uint16_t get16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}
void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

IndexedPicture decodeIndexedBmp(const Bytes& file) {
    IndexedPicture picture;
    picture.width = static_cast<std::int32_t>(get32(file, field::kWidth));
    const auto height = static_cast<std::int32_t>(get32(file, field::kHeight));
    const bool topDown = height < 0;
    picture.height = topDown ? -height : height;
    // Rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) / 4 * 4 = 8.
    const std::size_t stride = (static_cast<std::size_t>(picture.width) + 3) / 4 * 4;
    const std::size_t offset = get32(file, field::kPixelOffset);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        // A positive height means the bottom row is stored first: with height 3, y = 0 reads
        // stored row 2.
        const std::size_t stored = static_cast<std::size_t>(topDown ? y : picture.height - 1 - y);
        const std::size_t start = offset + stored * stride;
        // Only the row's pixels must be present, so a file may lack the last row's padding.
        if (start + static_cast<std::size_t>(picture.width) > file.size()) throw std::runtime_error("short BMP");
        picture.pixels.insert(picture.pixels.end(), file.begin() + static_cast<std::ptrdiff_t>(start),
                              file.begin() + static_cast<std::ptrdiff_t>(start) + picture.width);
    }
    return picture;
}

} // namespace ripple::test
