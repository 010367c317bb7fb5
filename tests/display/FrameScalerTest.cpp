#include "DisplayTestSupport.h"

#include "platform/DefaultPalette.h"
#include "platform/qt/display/FrameScaler.h"

#include <cstring>

namespace ripple::qt::test {
namespace {

struct FitCase {
    std::int32_t sw, sh, tw, th;
    FrameFit expected;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, IsTheLargestSizeWithTheAspectRatioCentred) {
    const FitCase& c = GetParam();
    EXPECT_EQ(fitFrame(c.sw, c.sh, c.tw, c.th), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Fit,
    ::testing::Values(FitCase{640, 480, 1920, 1080, {240, 0, 1440, 1080}},   // bars left and right
                      FitCase{640, 480, 1280, 1024, {0, 32, 1280, 960}},     // bars top and bottom
                      FitCase{640, 480, 1280, 960, {0, 0, 1280, 960}},       // exactly twice
                      FitCase{320, 200, 1920, 1080, {96, 0, 1728, 1080}},    // 16:10
                      FitCase{1600, 1200, 1024, 768, {0, 0, 1024, 768}},     // smaller than the source
                      FitCase{640, 480, 0, 0, {0, 0, 0, 0}}));

QImage targetImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xFF123456u); // not black: the scaler must paint the bars itself
    return image;
}

TEST(FrameScaler, EightBitPixelsGoThroughThePaletteAndEveryPixelIsOneSourcePixel) {
    MemorySurface s(4, 2, 8);
    for (int i = 0; i < 8; ++i) s.bits()[(i / 4) * s.pitch() + i % 4] = static_cast<std::uint8_t>(i * 30);
    QImage target = targetImage(12, 6);
    FrameScaler scaler;
    scaler.render(s, target);
    // 4x2 fits 12x6 three times over: each source pixel is a 3x3 block.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(target.pixel(x, y), paletteWords()[static_cast<std::size_t>((y / 3) * 4 + x / 3) * 30])
                << x << "," << y;
}

TEST(FrameScaler, PaintsTheBarsBlack) {
    MemorySurface s(4, 3, 8);
    fill(s, kPaletteWhite);
    QImage target = targetImage(16, 6); // picture 8x6 at x 4
    FrameScaler scaler;
    scaler.render(s, target);
    EXPECT_EQ(scaler.fit(), (FrameFit{4, 0, 8, 6}));
    EXPECT_EQ(target.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(target.pixel(15, 5), 0xFF000000u);
    EXPECT_EQ(target.pixel(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(target.pixel(11, 5), 0xFFFFFFFFu);
}

TEST(FrameScaler, FractionalScalesStaySharp) {
    MemorySurface s(640, 480, 8);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) s.bits()[y * s.pitch() + x] = static_cast<std::uint8_t>((x + y) % 2 ? 215 : 0);
    QImage target = targetImage(1920, 1080);
    FrameScaler scaler;
    scaler.render(s, target);
    for (int y = 0; y < 1080; y += 7)
        for (int x = 240; x < 1680; x += 5) {
            const QRgb v = target.pixel(x, y);
            EXPECT_TRUE(v == 0xFF000000u || v == 0xFFFFFFFFu) << x << "," << y;
        }
}

TEST(FrameScaler, SixteenBitIsRgb565AndThirtyTwoBitIsXrgb) {
    MemorySurface s16(1, 1, 16);
    const std::uint16_t red = 0xF800;
    std::memcpy(s16.bits(), &red, 2);
    QImage target = targetImage(1, 1);
    FrameScaler scaler;
    scaler.render(s16, target);
    EXPECT_EQ(target.pixel(0, 0), 0xFFFF0000u);
    const std::uint16_t mid = static_cast<std::uint16_t>(16 << 11 | 32 << 5 | 16);
    std::memcpy(s16.bits(), &mid, 2);
    scaler.render(s16, target);
    EXPECT_EQ(target.pixel(0, 0), 0xFF848284u);

    MemorySurface s32(1, 1, 32);
    const std::uint32_t colour = 0x00123456; // X byte 0: still opaque on screen
    std::memcpy(s32.bits(), &colour, 4);
    scaler.render(s32, target);
    EXPECT_EQ(target.pixel(0, 0), 0xFF123456u);
}

TEST(FrameScaler, ThePaletteHasExactWhiteAndBlack) {
    EXPECT_EQ(paletteWords()[kPaletteWhite], 0xFFFFFFFFu);
    EXPECT_EQ(paletteWords()[kPaletteBlack], 0xFF000000u);
}

} // namespace
} // namespace ripple::qt::test
