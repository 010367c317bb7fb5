// A photo is shown the way up its camera recorded: the orientation in its
// Exif data (a JPEG's segment or a PNG's chunk) is applied (all eight)
// before the picture is fitted, so a turned photo has its width and height
// swapped.

#include "LoaderTestSupport.h"
#include "PngEncoder.h"

#include "platform/qt/bitmap/BitmapDecode.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace ripple::test {
namespace {

// The stored picture's quadrants, top left, top right, bottom left, bottom
// right; far apart, so that they survive the JPEG's loss.
enum Quadrant { kA, kB, kC, kD };
const std::array<QRgb, 4> kQuadrantColours{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

constexpr int kStoredWidth = 64;
constexpr int kStoredHeight = 32;

Bytes quadrants(const char* format) {
    QImage image(kStoredWidth, kStoredHeight, QImage::Format_RGB32);
    for (int y = 0; y < kStoredHeight; ++y)
        for (int x = 0; x < kStoredWidth; ++x)
            image.setPixel(x, y, kQuadrantColours[(y < kStoredHeight / 2 ? 0 : 2) + (x < kStoredWidth / 2 ? 0 : 1)]);
    return encodeWithQt(image, format);
}

// An Exif structure holding one tag, the orientation, in a big-endian TIFF
// structure.
Bytes exif(std::uint8_t orientation) {
    return {'M',  'M',  0, 42, 0, 0, 0, 8,                       // TIFF header: first IFD at 8
            0,    1,                                             // one entry
            0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, orientation, 0, 0, // orientation, SHORT, 1 value
            0,    0,    0, 0};                                   // no next IFD
}

// The Exif segment put right after the start-of-image marker.
Bytes withOrientation(Bytes jpeg, std::uint8_t orientation) {
    Bytes segment{0xff, 0xe1, 0, 34, 'E', 'x', 'i', 'f', 0, 0}; // marker, length, name
    segment = segment + exif(orientation);
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// Where a chunk starts in a PNG.
std::size_t chunkAt(const Bytes& png, const std::string& name) {
    for (std::size_t at = 8; at + 8 <= png.size();) {
        if (std::equal(name.begin(), name.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 4))) return at;
        at += 12 + (std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 | std::size_t{png[at + 2]} << 8 |
                    png[at + 3]);
    }
    return png.size();
}

// The chunks put before the named one.
Bytes withChunksBefore(const Bytes& png, const std::string& name, const Bytes& chunks) {
    const std::size_t at = chunkAt(png, name);
    return slice(png, 0, at) + chunks + slice(png, at, png.size());
}

struct Orientation {
    std::uint8_t tag;
    std::array<Quadrant, 4> shown; // what the stored quadrants become, in the same order
};

std::ostream& operator<<(std::ostream& os, const Orientation& o) { return os << int{o.tag}; }

const std::array<Orientation, 8> kOrientations{{
    {1, {kA, kB, kC, kD}}, // as stored
    {2, {kB, kA, kD, kC}}, // mirrored left to right
    {3, {kD, kC, kB, kA}}, // turned half round
    {4, {kC, kD, kA, kB}}, // mirrored top to bottom
    {5, {kA, kC, kB, kD}}, // mirrored along the leading diagonal
    {6, {kC, kA, kD, kB}}, // turned a quarter clockwise
    {7, {kD, kB, kC, kA}}, // mirrored along the other diagonal
    {8, {kB, kD, kA, kC}}, // turned a quarter anticlockwise
}};

// Each channel, on or off.
QRgb coarse(QRgb c) {
    const auto level = [](int v) { return v > 127 ? 255 : 0; };
    return qRgb(level(qRed(c)), level(qGreen(c)), level(qBlue(c)));
}

class ExifOrientation : public testing::TestWithParam<Orientation> {};

void expectShownAs(const Bytes& file, const Orientation& o) {
    const QImage picture = qt::decodePicture(file);
    const bool turned = o.tag >= 5;
    ASSERT_EQ(picture.size(), turned ? QSize(kStoredHeight, kStoredWidth) : QSize(kStoredWidth, kStoredHeight));
    const int w = picture.width();
    const int h = picture.height();
    const std::array<QPoint, 4> centres{QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4),
                                        QPoint(3 * w / 4, 3 * h / 4)};
    for (std::size_t q = 0; q < 4; ++q)
        EXPECT_EQ(coarse(picture.pixel(centres[q])), kQuadrantColours[o.shown[q]]) << "quadrant " << q;

    // Fitted to a surface of the shown shape, the quadrants stay where they are shown.
    const auto surface = load(file, w / 2, h / 2, 32);
    for (std::size_t q = 0; q < 4; ++q) {
        const Colour c = pixel32(*surface, centres[q].x() / 2, centres[q].y() / 2);
        EXPECT_EQ(coarse(qRgb(c.r, c.g, c.b)), kQuadrantColours[o.shown[q]]) << "fitted quadrant " << q;
    }
}

TEST_P(ExifOrientation, IsAppliedBeforeTheFit) {
    expectShownAs(withOrientation(quadrants("jpeg"), GetParam().tag), GetParam());
}

TEST_P(ExifOrientation, OfAPngChunkIsAppliedAsAJpegSegmentIs) {
    expectShownAs(withChunksBefore(quadrants("png"), "IDAT", pngChunk("eXIf", exif(GetParam().tag))), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Loader, ExifOrientation, testing::ValuesIn(kOrientations),
                         [](const testing::TestParamInfo<Orientation>& param) {
                             return "Orientation" + std::to_string(param.param.tag);
                         });

// As for a JPEG's segments, the first chunk counts, and only before the
// image data; a malformed structure or value says nothing.
TEST(PngExifOrientation, OnlyTheFirstWellFormedChunkBeforeTheImageDataCounts) {
    const Bytes png = quadrants("png");
    const Orientation& asStored = kOrientations[0];
    const Orientation& quarter = kOrientations[5];
    ASSERT_EQ(quarter.tag, 6);
    Bytes littleEndian{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    expectShownAs(withChunksBefore(png, "IDAT", pngChunk("eXIf", littleEndian)), quarter);
    expectShownAs(withChunksBefore(png, "IEND", pngChunk("eXIf", exif(6))), asStored);
    expectShownAs(withChunksBefore(png, "IDAT", pngChunk("eXIf", exif(1)) + pngChunk("eXIf", exif(6))), asStored);
    Bytes countBeyond = exif(6);
    countBeyond[9] = 3; // three entries, one present
    Bytes wrongType = exif(6);
    wrongType[15] = 4; // LONG
    for (const Bytes& malformed : {countBeyond, wrongType, exif(9), Bytes{'M', 'M', 0, 42}, Bytes{}})
        expectShownAs(withChunksBefore(png, "IDAT", pngChunk("eXIf", malformed)), asStored);
}

} // namespace
} // namespace ripple::test
