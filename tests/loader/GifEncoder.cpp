#include "GifEncoder.h"

#include <algorithm>

namespace ripple::test {

namespace {

void putLittle16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The size field of a colour table: it holds 2^(field + 1) entries.
std::uint8_t tableSizeField(std::size_t entries) {
    std::uint8_t field = 0;
    while ((std::size_t{2} << field) < entries) ++field;
    return field;
}

void putTable(Bytes& out, const std::vector<Colour>& colours) {
    const std::size_t entries = std::size_t{2} << tableSizeField(colours.size());
    for (std::size_t i = 0; i < entries; ++i) {
        const Colour c = i < colours.size() ? colours[i] : Colour{0, 0, 0};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
}

void putSubBlocks(Bytes& out, const Bytes& data) {
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
}

} // namespace

Bytes lzwCodes(const std::vector<std::uint8_t>& indices, int minimumCodeSize) {
    const std::uint32_t clear = 1u << minimumCodeSize;
    const int width = minimumCodeSize + 1;
    // After a clear code the decoder adds a table entry for every code but
    // the first; the width grows when the next entry would need another bit.
    const std::size_t codesPerClear = clear - 2;
    Bytes out;
    std::uint32_t bits = 0;
    int used = 0;
    const auto put = [&](std::uint32_t code) {
        bits |= code << used;
        used += width;
        while (used >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            used -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % codesPerClear == 0) put(clear);
        put(indices[i]);
    }
    put(clear + 1);
    if (used > 0) out.push_back(static_cast<std::uint8_t>(bits));
    return out;
}

Bytes GifPicture::encode() const {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    putLittle16(out, width);
    putLittle16(out, height);
    out.push_back(colours.empty() ? 0 : static_cast<std::uint8_t>(0x80 | 0x70 | tableSizeField(colours.size())));
    out.push_back(background);
    out.push_back(0);
    if (!colours.empty()) putTable(out, colours);
    for (const GifImage& image : images) {
        if (image.delay || image.transparentIndex || image.disposal != 0) {
            out.insert(out.end(), {0x21, 0xf9, 4});
            out.push_back(static_cast<std::uint8_t>(image.disposal << 2 | (image.transparentIndex ? 1 : 0)));
            putLittle16(out, image.delay.value_or(0));
            out.push_back(image.transparentIndex.value_or(0));
            out.push_back(0);
        }
        out.push_back(0x2c);
        putLittle16(out, image.left);
        putLittle16(out, image.top);
        putLittle16(out, image.width);
        putLittle16(out, image.height);
        const std::vector<Colour>& table = image.colours.empty() ? colours : image.colours;
        out.push_back(image.colours.empty() ? 0 : static_cast<std::uint8_t>(0x80 | tableSizeField(table.size())));
        if (!image.colours.empty()) putTable(out, image.colours);
        const int minimumCodeSize = std::max(2, tableSizeField(table.size()) + 1);
        out.push_back(static_cast<std::uint8_t>(minimumCodeSize));
        putSubBlocks(out, lzwCodes(image.indices, minimumCodeSize));
    }
    out.push_back(0x3b);
    return out;
}

} // namespace ripple::test
