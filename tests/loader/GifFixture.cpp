/*
 * Builds a GIF from one global palette and images that all sit at the canvas's top left corner.
 * build() joins the head, each image's descriptor and sub-blocked codes, and the trailer. The code
 * size comes from the image, not from the palette, and is used both for the byte written and for
 * the coding. A caller with more than four colours must therefore raise it from its default of 2.
 */
#include "GifFixture.h"

#include <algorithm>
#include <map>
#include <utility>

namespace ripple::test {

namespace {

// Low byte first, as GIF stores its numbers: 0x0123 becomes 0x23, 0x01. Bits above the sixteenth
// are dropped.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// New codes go in above the bits still pending. Codes 4, 1 and 5 at three bits each make 0x14c,
// written as 0x4c and then 0x01 by finish().
class BitPacker {
public:
    void put(std::uint32_t code, int bits) {
        buffer_ |= code << count_;
        count_ += bits;
        // One code can complete two bytes: 7 pending bits and a 12-bit code make 19, leaving 3.
        while (count_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    Bytes finish() {
        if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(buffer_));
        return bytes_;
    }

private:
    Bytes bytes_;
    std::uint32_t buffer_ = 0;
    int count_ = 0;
};

} // namespace

// Indices {1, 1, 1} at size 2 give clear 4, then 1, then 6 for the pair learned on the way, then
// end 5. Without endCode the stream stops after the 6.
Bytes lzwEncode(const std::vector<std::uint8_t>& indices, int minimumCodeSize, bool endCode) {
    const std::uint32_t clear = 1u << minimumCodeSize;
    const std::uint32_t end = clear + 1;
    std::map<std::pair<std::uint32_t, std::uint8_t>, std::uint32_t> table;
    int bits = minimumCodeSize + 1;
    std::uint32_t next = end + 1;
    BitPacker out;
    out.put(clear, bits);
    // Nothing to code leaves just the clear code and perhaps the end code; returning here also
    // keeps indices[0] from being read.
    if (indices.empty()) {
        if (endCode) out.put(end, bits);
        return out.finish();
    }
    std::uint32_t prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const auto found = table.find({prefix, indices[i]});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.put(prefix, bits);
        table[{prefix, indices[i]}] = next++;
        // The decoder learns each entry one code later, so the width grows
        // once the entry just made no longer fits.
        if (next > (1u << bits) && bits < 12) ++bits;
        // Clearing the table here keeps codes within 12 bits. Encoder and decoder both restart at
        // the first free code and the initial width.
        if (next == 4096) {
            out.put(clear, bits);
            table.clear();
            bits = minimumCodeSize + 1;
            next = end + 1;
        }
        // The index that broke the match has not been written yet, so it starts the next run.
        prefix = indices[i];
    }
    out.put(prefix, bits);
    if (endCode) out.put(end, bits);
    return out.finish();
}

Bytes subBlocks(const Bytes& data, std::size_t blockSize) {
    Bytes b;
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
        const std::size_t n = std::min(blockSize, data.size() - at);
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    // The zero length ends the data, so it follows even when there are no blocks.
    b.push_back(0);
    return b;
}

Bytes GifFixture::head() const {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    put16(b, width);
    put16(b, height);
    // Five colours need 3 bits: the table has 8 entries and the flag byte is 0x80 | 2 = 0x82. An
    // empty palette still gets two black entries. More than 256 colours would overflow the
    // three-bit field.
    int tableBits = 1;
    while ((std::size_t{1} << tableBits) < palette.size()) ++tableBits;
    b.push_back(static_cast<std::uint8_t>(0x80 | (tableBits - 1)));
    b.push_back(0); // background
    b.push_back(0); // aspect
    for (std::size_t i = 0; i < (std::size_t{1} << tableBits); ++i) {
        const Colour c = i < palette.size() ? palette[i] : Colour{0, 0, 0};
        b.insert(b.end(), {c.r, c.g, c.b});
    }
    for (const Bytes& e : extensions) {
        b.push_back(0x21);
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

Bytes imageDescriptor(const GifImage& image) {
    Bytes b{0x2c};
    put16(b, 0);
    put16(b, 0);
    put16(b, image.width);
    put16(b, image.height);
    b.push_back(0); // no local colour table, not interlaced
    // This byte is not part of the descriptor itself but stands between it and the first
    // sub-block, so build() can append the data directly.
    b.push_back(static_cast<std::uint8_t>(image.minimumCodeSize));
    return b;
}

Bytes imageCodes(const GifImage& image) {
    // A ready-made stream goes out unchanged; indices and endCode then play no part.
    return image.lzw.empty() ? lzwEncode(image.indices, image.minimumCodeSize, image.endCode) : image.lzw;
}

Bytes GifFixture::build() const {
    Bytes b = head();
    for (const GifImage& image : images) {
        const Bytes descriptor = imageDescriptor(image);
        const Bytes data = subBlocks(imageCodes(image));
        b.insert(b.end(), descriptor.begin(), descriptor.end());
        b.insert(b.end(), data.begin(), data.end());
    }
    b.push_back(0x3b);
    return b;
}

} // namespace ripple::test
