/*
 * Builds a PNG file from a PngPicture in two steps, so that the chunk list can be changed in
 * between. chunks() writes the header and any palette and transparency, then gathers the samples
 * into rows, pass by pass, and compresses them. assemblePng() puts the signature in front and
 * frames each chunk with its length and checksum; as the checksum is computed only then, it
 * matches whatever data the chunk holds by that time. Nothing checks that the picture is
 * consistent: samples must hold width * height * channels() values.
 */
#include "PngEncoder.h"

#include "platform/BigEndian.h"

#include <QByteArray>

#include <array>

namespace ripple::test {

namespace {

// Packs one row of pixels (given by their x) at the picture's depth, most
// significant bits first, with filter type 0 in front.
void packRow(const PngPicture& p, std::uint32_t y, const std::vector<std::uint32_t>& xs, Bytes& out) {
    out.push_back(0);
    std::uint32_t bits = 0;
    int used = 0;
    for (const std::uint32_t x : xs)
        for (int c = 0; c < p.channels(); ++c) {
            const std::uint16_t v = p.sample(x, y, c);
            if (p.bitDepth == 16) {
                out.push_back(static_cast<std::uint8_t>(v >> 8));
                out.push_back(static_cast<std::uint8_t>(v));
                continue;
            }
            // Each sample must fit its depth, or its extra bits would spill into the samples
            // before it. At depth 2, samples 1, 2, 3, 0 make 01101100, or 0x6c.
            bits = bits << p.bitDepth | v;
            used += p.bitDepth;
            // Depths 1, 2, 4 and 8 all divide 8, so the count meets 8 exactly.
            if (used == 8) {
                out.push_back(static_cast<std::uint8_t>(bits));
                bits = 0;
                used = 0;
            }
        }
    // A row ends on a whole byte: seven 1-bit pixels are shifted left by one, leaving the lowest
    // bit 0.
    if (used > 0) out.push_back(static_cast<std::uint8_t>(bits << (8 - used)));
}

Bytes rawImageData(const PngPicture& p) {
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    // The seven passes of PNG's Adam7 interlacing, which together visit each pixel once, or a
    // single pass over the whole picture.
    const std::vector<Pass> passes = p.interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    Bytes raw;
    for (const Pass& pass : passes) {
        std::vector<std::uint32_t> xs;
        for (std::uint32_t x = pass.x0; x < p.width; x += pass.dx) xs.push_back(x);
        // A pass without columns must write nothing, not even filter bytes, or the reader would
        // lose its place. In a picture 4 wide, the pass starting at column 4 is such a one.
        if (xs.empty()) continue;
        for (std::uint32_t y = pass.y0; y < p.height; y += pass.dy) packRow(p, y, xs, raw);
    }
    return raw;
}

} // namespace

int PngPicture::channels() const {
    switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

std::uint16_t PngPicture::sample(std::uint32_t x, std::uint32_t y, int channel) const {
    return samples[(static_cast<std::size_t>(y) * width + x) * static_cast<std::size_t>(channels()) +
                   static_cast<std::size_t>(channel)];
}

std::vector<PngChunk> PngPicture::chunks() const {
    Bytes header;
    appendBe32(header, width);
    appendBe32(header, height);
    header.insert(header.end(), {bitDepth, colourType, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    std::vector<PngChunk> result{{"IHDR", header}};
    // PNG wants the palette before the transparency, and both before the image data.
    if (!palette.empty()) {
        Bytes entries;
        for (const Colour& c : palette) entries.insert(entries.end(), {c.r, c.g, c.b});
        result.push_back({"PLTE", entries});
    }
    if (!transparency.empty()) result.push_back({"tRNS", transparency});
    result.push_back({"IDAT", zlibStream(rawImageData(*this))});
    result.push_back({"IEND", {}});
    return result;
}

Bytes PngPicture::assemblePng(const std::vector<PngChunk>& chunks) {
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const PngChunk& chunk : chunks) appendPngChunk(file, chunk);
    return file;
}

void appendPngChunk(Bytes& file, const PngChunk& chunk) {
    // The length counts the data alone, while the checksum below covers name and data but not the
    // length.
    appendBe32(file, static_cast<std::uint32_t>(chunk.data.size()));
    file.insert(file.end(), chunk.name.begin(), chunk.name.end());
    file.insert(file.end(), chunk.data.begin(), chunk.data.end());
    appendBe32(file, crc32Of(chunk.name, chunk.data));
}

Bytes pngChunk(const std::string& name, const Bytes& data) {
    Bytes b;
    appendPngChunk(b, {name, data});
    return b;
}

std::uint32_t crc32Of(const std::string& name, const Bytes& data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts as all ones and is inverted at the end, as PNG's CRC-32 requires; an
    // empty IEND chunk gives 0xae426082.
    std::uint32_t crc = 0xffffffffu;
    const auto add = [&](std::uint8_t b) { crc = table[(crc ^ b) & 0xff] ^ (crc >> 8); };
    for (const char c : name) add(static_cast<std::uint8_t>(c));
    for (const std::uint8_t b : data) add(b);
    return crc ^ 0xffffffffu;
}

Bytes zlibStream(const Bytes& raw) {
    const QByteArray packed = qCompress(raw.data(), static_cast<qsizetype>(raw.size()));
    // qCompress puts the uncompressed length in front of the stream.
    return Bytes(packed.begin() + 4, packed.end());
}

} // namespace ripple::test
