// A photo is shown the way up its camera recorded: the orientation in its
// Exif data is applied (all eight) before the picture is fitted, so a
// turned photo has its width and height swapped.

#include "LoaderTestSupport.h"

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

Bytes quadrantJpeg() {
    QImage image(kStoredWidth, kStoredHeight, QImage::Format_RGB32);
    for (int y = 0; y < kStoredHeight; ++y)
        for (int x = 0; x < kStoredWidth; ++x)
            image.setPixel(x, y, kQuadrantColours[(y < kStoredHeight / 2 ? 0 : 2) + (x < kStoredWidth / 2 ? 0 : 1)]);
    return encodeWithQt(image, "jpeg");
}

// An Exif segment holding one tag, the orientation, in a big-endian TIFF
// structure, put right after the start-of-image marker.
Bytes withOrientation(Bytes jpeg, std::uint8_t orientation) {
    const Bytes segment{0xff, 0xe1, 0, 34, 'E', 'x', 'i', 'f', 0, 0,              // marker, length, name
                        'M', 'M', 0, 42, 0, 0, 0, 8,                               // TIFF header: first IFD at 8
                        0, 1,                                                      // one entry
                        0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0,        // orientation, SHORT, 1 value
                        0, 0, 0, 0};                                               // no next IFD
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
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

TEST_P(ExifOrientation, IsAppliedBeforeTheFit) {
    const Orientation& o = GetParam();
    const Bytes file = withOrientation(quadrantJpeg(), o.tag);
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

INSTANTIATE_TEST_SUITE_P(Loader, ExifOrientation, testing::ValuesIn(kOrientations),
                         [](const testing::TestParamInfo<Orientation>& param) {
                             return "Orientation" + std::to_string(param.param.tag);
                         });

} // namespace
} // namespace ripple::test
