// Writes the fuzzer's seed corpus: one small sound file of each picture
// variant the loader reads, so that the fuzzer starts from every path.

#include "tests/loader/BmpFixture.h"
#include "tests/loader/BmpPixelRows.h"
#include "tests/loader/GifEncoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <string>

using ripple::Colour;
using ripple::test::BmpFixture;
using ripple::test::Bytes;
using ripple::test::GifImage;
using ripple::test::GifPicture;
using Rows = std::vector<std::vector<std::uint32_t>>;

namespace {

// Points at main()'s local dir. It must be set before the first save(), which dereferences it
// without a check.
const QString* outDir = nullptr;

// Opening for writing truncates, so a rerun replaces the earlier seeds. A file that cannot be
// opened ends the whole run with status 1, and the seeds after it are not written.
void save(const char* name, const Bytes& bytes) {
    QFile file(QDir(*outDir).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", name);
        std::exit(1);
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Each value stays below kinds, so it can serve as a palette index. Halving x makes equal
// neighbours, which gives the run-length encoder runs to pack, and adding y shifts the pattern
// from row to row: with 2 kinds and width 7, row 0 is 0 0 1 1 0 0 1 and row 1 is 1 1 0 0 1 1 0.
Rows pattern(std::uint32_t kinds, std::uint32_t width, std::uint32_t height) {
    Rows rows(height, std::vector<std::uint32_t>(width));
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) rows[y][x] = (x / 2 + y) % kinds;
    return rows;
}

// Seven pixels do not fill whole groups of four bytes at 1, 8, 16 or 24 bits (21 bytes at 24
// bits), so those seeds exercise row padding. Callers may still change the returned fixture before
// they call build().
BmpFixture picture(std::uint32_t header, std::uint16_t bits, std::uint32_t compression, bool topDown) {
    BmpFixture f;
    f.headerSize = header;
    f.width = 7;
    // The sign tells a reader the row order, so the same topDown flag has to reach packRows()
    // below.
    f.height = topDown ? -5 : 5;
    f.bitCount = bits;
    f.compression = compression;
    if (bits <= 8) {
        // 8-bit pictures get 32 colours, not 256: i * 8 then ends at 248 and 255 - i * 8 at 7, so
        // neither wraps in a byte.
        const std::uint32_t colours = bits == 1 ? 2 : bits == 4 ? 16 : 32;
        for (std::uint32_t i = 0; i < colours; ++i)
            f.palette.push_back({static_cast<std::uint8_t>(i * 8), static_cast<std::uint8_t>(255 - i * 8), 90});
        const Rows rows = pattern(colours, 7, 5);
        // encodeRunLength() is not told about topDown, so compressed pictures have to be requested
        // bottom-up, as main() does.
        f.pixels = compression == 0 ? ripple::test::packRows(rows, bits, topDown)
                                    : ripple::test::encodeRunLength(rows, compression == 2);
        return f;
    }
    Rows rows = pattern(251, 7, 5);
    // Spreads a small value over the colour bytes. In a 7x5 picture the pattern peaks at 3 + 4 =
    // 7, which becomes 0x071531, or 0x1531 at 16 bits. The top byte of a 32-bit pixel stays zero.
    for (auto& row : rows)
        for (auto& v : row) v = v * 0x010307u & (bits == 16 ? 0xffffu : 0xffffffu);
    if (compression == 3)
        f.masks = bits == 16 ? std::array<std::uint32_t, 3>{0xf800, 0x07e0, 0x001f}
                             : std::array<std::uint32_t, 3>{0xff0000, 0x00ff00, 0x0000ff};
    f.pixels = ripple::test::packRows(rows, bits, topDown);
    return f;
}

// The gradient stays within a byte: red ends at 8 * 28 = 224 and green at 5 * 40 = 200. The writer
// fills data through the buffer, which has to be open before write().
Bytes encoded(const char* format, bool progressive = false) {
    QImage image(9, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) image.setPixel(x, y, qRgb(x * 28, y * 40, 128));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return Bytes(data.begin(), data.end());
}

// A JPEG with the segments the walker keeps or drops, and a tail after its end.
Bytes jpegWithMetadata() {
    const Bytes plain = encoded("jpeg");
    // Three segments: a comment, an Exif one and an Adobe one. Each length counts its own two
    // bytes but not the marker, so "note!" gives 2 + 5 = 7; a changed payload needs a new length.
    const Bytes segments = {0xff, 0xfe, 0,    7, 'n', 'o', 't', 'e', '!', 0xff, 0xe1, 0,   8, 'E', 'x', 'i', 'f', 0,
                            0,    0xff, 0xee, 0, 14,  'A', 'd', 'o', 'b', 'e',  0,    100, 0, 0,   0,   0,   1};
    Bytes b(plain.begin(), plain.begin() + 20); // the start marker and the JFIF segment
    b.insert(b.end(), segments.begin(), segments.end());
    b.insert(b.end(), plain.begin() + 20, plain.end());
    b.insert(b.end(), {'\n', 0, 0, 0, 8, 'f', 't', 'y', 'p'});
    return b;
}

// colours must not exceed 2 to the power codeSize, or an index would have no literal code; the
// callers pair 4 with 2 and 256 with 8. The squared term keeps the indices from settling into long
// runs.
GifImage gifImage(std::uint16_t width, std::uint16_t height, std::uint32_t colours, int codeSize) {
    GifImage image;
    image.width = width;
    image.height = height;
    image.minimumCodeSize = codeSize;
    for (std::uint32_t i = 0; i < std::uint32_t{width} * height; ++i)
        image.indices.push_back(static_cast<std::uint8_t>((i * i * 7 + i / width) % colours));
    return image;
}

// Two images behind the extensions animation tools write; the second's data
// spans several sub-blocks and fills the code table.
Bytes animatedGif() {
    GifPicture f;
    f.width = 80;
    f.height = 60;
    for (int i = 0; i < 256; ++i)
        f.colours.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), 60});
    // Each entry is a label followed by sub-blocks, each led by its length, and a closing zero.
    // The first sets a delay of 10 hundredths of a second; the last asks for endless looping.
    f.extensions = {{0xf9, 4, 4, 10, 0, 0, 0},
                    {0xfe, 3, 'g', 'i', 'f', 0},
                    {0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0}};
    f.images = {gifImage(40, 30, 4, 2), gifImage(80, 60, 256, 8)};
    return f.encode();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Also makes missing parent directories, and accepts one that already exists.
    QDir().mkpath(dir);
    outDir = &dir;
    save("bits1.bmp", picture(40, 1, 0, false).build());
    save("bits1-topdown.bmp", picture(40, 1, 0, true).build());
    save("bits4.bmp", picture(40, 4, 0, false).build());
    save("bits8.bmp", picture(40, 8, 0, false).build());
    save("bits8-topdown.bmp", picture(40, 8, 0, true).build());
    save("rle4.bmp", picture(40, 4, 2, false).build());
    save("rle8.bmp", picture(40, 8, 1, false).build());
    // Without masks, 16-bit pixels are read as 5-5-5; the next seed passes compression 3 so that
    // picture() supplies 5-6-5 masks.
    save("bits16-555.bmp", picture(40, 16, 0, false).build());
    save("bits16-565.bmp", picture(40, 16, 3, false).build());
    save("bits16-565-header56.bmp", picture(56, 16, 3, true).build());
    save("bits24.bmp", picture(40, 24, 0, false).build());
    save("bits24-topdown.bmp", picture(40, 24, 0, true).build());
    save("bits32.bmp", picture(40, 32, 0, false).build());
    save("bits32-bitfields-header108.bmp", picture(108, 32, 3, false).build());
    save("bits32-header124.bmp", picture(124, 32, 3, true).build());
    save("bits8-header52.bmp", picture(52, 8, 0, false).build());
    BmpFixture alpha32 = picture(124, 32, 3, false);
    alpha32.alphaMask = 0xff000000;
    save("bits32-alpha-header124.bmp", alpha32.build());
    BmpFixture alpha16 = picture(108, 16, 3, true);
    // Replaces the 5-6-5 masks from picture() before build() uses them. The pixel 0x1531 now reads
    // as alpha 1, red 5, green 3, blue 1.
    alpha16.masks = {0x0f00, 0x00f0, 0x000f};
    alpha16.alphaMask = 0xf000;
    save("bits16-4444-header108.bmp", alpha16.build());
    save("core1.bmp", picture(12, 1, 0, false).build());
    save("core8.bmp", picture(12, 8, 0, false).build());
    save("core24.bmp", picture(12, 24, 0, false).build());
    save("bits8-header16.bmp", picture(16, 8, 0, false).build());
    save("bits24-header64.bmp", picture(64, 24, 0, false).build());
    save("rle8-header64.bmp", picture(64, 8, 1, false).build());
    save("picture.png", encoded("png"));
    save("picture.jpg", encoded("jpeg"));
    save("progressive.jpg", encoded("jpeg", true));
    save("metadata.jpg", jpegWithMetadata());
    save("animated.gif", animatedGif());
    // Qt writes no GIF: one pixel, written out by hand.
    save("picture.gif", {'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0,   0,
                         0,   0x2c, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1,    0,    0x3b});
    return 0;
}
