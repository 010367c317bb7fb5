#include "DisplayTestSupport.h"

#include "platform/DefaultPalette.h"
#include "platform/qt/display/presenting/FrameScaler.h"
#include "platform/qt/display/presenting/StreamedFill.h"
#include "platform/qt/display/presenting/StreamedStores.h"
#include "tests/support/AllocationCount.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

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

// Covering, the side that would leave a bar reaches past the target, by
// the same ratio rounded down; an odd excess crops its extra pixel at the
// top or left.
class CoverFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CoverFit, IsTheSmallestSizeOverTheWholeTargetCentred) {
    const FitCase& c = GetParam();
    EXPECT_EQ(fitFrame(c.sw, c.sh, c.tw, c.th, FrameFitMode::Cover), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, CoverFit,
                         ::testing::Values(FitCase{640, 480, 1920, 1080, {0, -180, 1920, 1440}}, // cropped above and
                                                                                                 // below
                                           FitCase{640, 480, 1080, 1920, {-740, 0, 2560, 1920}}, // cropped at the sides
                                           FitCase{640, 480, 1280, 960, {0, 0, 1280, 960}},      // exactly twice
                                           FitCase{320, 240, 768, 1366, {-527, 0, 1821, 1366}},  // 1821.33 wide, odd
                                           FitCase{7, 5, 20, 17, {-2, 0, 23, 17}},               // 1.5 pixels cropped
                                           FitCase{1600, 1200, 1024, 500, {0, -134, 1024, 768}}, // smaller than the
                                                                                                 // source
                                           FitCase{640, 480, 0, 0, {0, 0, 0, 0}}));

INSTANTIATE_TEST_SUITE_P(Screens, Fit,
                         ::testing::Values(FitCase{640, 480, 1920, 1080, {240, 0, 1440, 1080}}, // bars left and right
                                           FitCase{640, 480, 1280, 1024, {0, 32, 1280, 960}},   // bars top and bottom
                                           FitCase{640, 480, 1280, 960, {0, 0, 1280, 960}},     // exactly twice
                                           FitCase{320, 200, 1920, 1080, {96, 0, 1728, 1080}},  // 16:10
                                           FitCase{1600, 1200, 1024, 768, {0, 0, 1024, 768}}, // smaller than the source
                                           FitCase{640, 480, 0, 0, {0, 0, 0, 0}}));

QImage targetImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xFF123456u); // not black: the scaler must paint the bars itself
    return image;
}

// --- The definition, computed the plain way --------------------------------
//
// Per axis, with s the scale (screen pixels per source pixel) and p the
// source coordinate of a screen pixel's centre: at s >= 1 a source pixel is
// flat farther than 1/(2s) from its edges, and across the 1/s around an edge
// e the left pixel's share falls linearly from 1 to 0 (it is 1/2 + (e - p) s);
// below 1 each source pixel weighs the part of the screen pixel's footprint
// [p - 1/(2s), p + 1/(2s)] it covers. Shares become 256ths by rounding what
// is covered so far; each source row is weighed across and rounded to whole
// levels, and those rows weighed down and rounded, to nearest, halves up.

struct Share {
    int source;
    double share;
};

std::vector<Share> sharesOnAxis(int i, int screenCount, int sourceCount) {
    const double s = static_cast<double>(screenCount) / sourceCount;
    const double p = (i + 0.5) / s;
    std::vector<Share> shares;
    if (s >= 1) {
        const double e = std::floor(p + 0.5); // the nearest edge
        if (std::abs(p - e) < 0.5 / s && e > 0 && e < sourceCount) {
            const double left = 0.5 + (e - p) * s;
            shares = {{static_cast<int>(e) - 1, left}, {static_cast<int>(e), 1 - left}};
        } else {
            shares = {{static_cast<int>(std::floor(p)), 1.0}};
        }
    } else {
        const double low = p - 0.5 / s, high = p + 0.5 / s;
        for (int k = std::max(0, static_cast<int>(std::floor(low))); k < high && k < sourceCount; ++k)
            shares.push_back({k, (std::min(high, k + 1.0) - std::max(low, static_cast<double>(k))) * s});
    }
    return shares;
}

// Shares are fractions over the source's size, and sums of 256ths whole
// numbers, so anything within 1e-9 of a half is a half that the doubles
// missed by their last bits (sources 512 or 1024 wide have such halves).
double roundHalfUp(double x) { return std::floor(x + 0.5 + 1e-9); }

struct Weight {
    int source;
    double weight; // in 256ths
};

std::vector<Weight> weightsOnAxis(int i, int screenCount, int sourceCount) {
    std::vector<Weight> weights;
    double covered = 0, before = 0;
    for (const Share& share : sharesOnAxis(i, screenCount, sourceCount)) {
        covered += share.share;
        const double upTo = roundHalfUp(256 * covered);
        weights.push_back({share.source, upTo - before});
        before = upTo;
    }
    return weights;
}

std::array<double, 3> sourceColour(const MemorySurface& s, int x, int y) {
    const std::uint8_t* p = s.bits() + y * s.pitch() + x * s.bytesPerPixel();
    switch (s.bitsPerPixel()) {
    case 8: {
        const Colour c = defaultPalette()[*p];
        return {double(c.r), double(c.g), double(c.b)};
    }
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        const int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        return {double(r * 8 + r / 4), double(g * 4 + g / 16), double(b * 8 + b / 4)};
    }
    default: {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return {double((v >> 16) & 255), double((v >> 8) & 255), double(v & 255)};
    }
    }
}

// The whole picture is sampled as it would be shown whole, and the pixels
// of it that land in the target kept.
QImage referencePicture(const MemorySurface& s, int targetWidth, int targetHeight,
                        FrameFitMode mode = FrameFitMode::Contain) {
    QImage out(targetWidth, targetHeight, QImage::Format_RGB32);
    out.fill(Qt::black);
    const FrameFit f = fitFrame(s.width(), s.height(), targetWidth, targetHeight, mode);
    std::vector<std::vector<Weight>> across, down;
    for (int i = 0; i < f.width; ++i) across.push_back(weightsOnAxis(i, f.width, s.width()));
    for (int j = 0; j < f.height; ++j) down.push_back(weightsOnAxis(j, f.height, s.height()));
    const auto level = [](double v) { return roundHalfUp(v / 256); };
    const auto inside = [&](int i, int j) {
        return f.x + i >= 0 && f.x + i < targetWidth && f.y + j >= 0 && f.y + j < targetHeight;
    };
    for (int j = 0; j < f.height; ++j)
        for (int i = 0; i < f.width; ++i) {
            if (!inside(i, j)) continue;
            std::array<double, 3> sum{};
            for (const Weight& wy : down[static_cast<std::size_t>(j)]) {
                // The source row made across, in whole levels, then weighed down.
                std::array<double, 3> row{};
                for (const Weight& wx : across[static_cast<std::size_t>(i)]) {
                    const std::array<double, 3> c = sourceColour(s, wx.source, wy.source);
                    for (std::size_t k = 0; k < 3; ++k) row[k] += wx.weight * c[k];
                }
                for (std::size_t k = 0; k < 3; ++k) sum[k] += wy.weight * level(row[k]);
            }
            out.setPixel(f.x + i, f.y + j,
                         qRgb(static_cast<int>(level(sum[0])), static_cast<int>(level(sum[1])),
                              static_cast<int>(level(sum[2]))));
        }
    return out;
}

// Noise: neighbours differ, so a wrong tap or weight changes the value.
void scramble(MemorySurface& s, std::uint32_t seed) {
    std::uint32_t v = seed;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width() * s.bytesPerPixel(); ++x) {
            v = v * 1664525u + 1013904223u;
            s.bits()[y * s.pitch() + x] = static_cast<std::uint8_t>(v >> 24);
        }
}

// The first pixel where two pictures differ, or "" when none does.
std::string firstDifference(const QImage& actual, const QImage& expected) {
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QString("at %1,%2: %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16)
                    .toStdString();
    return "";
}

struct ScaleCase {
    int sourceWidth, sourceHeight, bits;
    int screenWidth, screenHeight; // in device-independent pixels
    double pixelRatio;             // the target is the screen in device pixels, as the presenter makes it
    FrameFitMode mode = FrameFitMode::Contain;
};

using Instructions = FrameScaler::Instructions;

std::string scaleCaseName(const ::testing::TestParamInfo<std::tuple<ScaleCase, Instructions>>& info) {
    const auto& [c, instructions] = info.param;
    std::string name = std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + "at" +
                       std::to_string(c.bits) + "to" + std::to_string(c.screenWidth) + "x" +
                       std::to_string(c.screenHeight);
    if (c.pixelRatio != 1) name += "ratio" + std::to_string(static_cast<int>(c.pixelRatio * 100));
    if (c.mode == FrameFitMode::Cover) name += "Covered";
    switch (instructions) {
    case Instructions::Portable: return name + "Portable";
    case Instructions::Avx2: return name + "Avx2";
    case Instructions::Avx512Vbmi: return name + "Avx512Vbmi";
    }
    return name;
}

class SharpScaling : public ::testing::TestWithParam<std::tuple<ScaleCase, Instructions>> {};

TEST_P(SharpScaling, IsTheDefinitionExactlyFrameAfterFrame) {
    const auto& [c, instructions] = GetParam();
    if (!FrameScaler::available(instructions)) GTEST_SKIP() << "this processor lacks the instructions";
    const int w = static_cast<int>(std::lround(c.screenWidth * c.pixelRatio));
    const int h = static_cast<int>(std::lround(c.screenHeight * c.pixelRatio));
    MemorySurface s(c.sourceWidth, c.sourceHeight, c.bits);
    QImage target = targetImage(w, h);
    FrameScaler scaler(instructions);
    scaler.setFitMode(c.mode);
    // A second frame into the same image: nothing of the first may linger.
    for (const std::uint32_t seed : {1u, 2u}) {
        scramble(s, seed);
        scaler.render(s, target);
        EXPECT_EQ(firstDifference(target, referencePicture(s, w, h, c.mode)), "") << "frame " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SharpScaling,
    ::testing::Combine(::testing::Values(
                           // whole-number scales: nearest neighbour
                           ScaleCase{4, 2, 8, 12, 6, 1}, ScaleCase{320, 200, 8, 960, 600, 1},
                           ScaleCase{640, 480, 16, 1280, 1024, 1}, ScaleCase{640, 480, 32, 640, 480, 1},
                           // fractional scales
                           ScaleCase{640, 480, 8, 1920, 1080, 1}, ScaleCase{800, 600, 8, 1280, 1024, 1},
                           ScaleCase{800, 600, 16, 1366, 768, 1}, ScaleCase{640, 400, 32, 1920, 1080, 1},
                           ScaleCase{320, 240, 8, 1366, 768, 1}, ScaleCase{640, 480, 8, 641, 481, 1},
                           // below a scale of 1
                           ScaleCase{800, 600, 8, 640, 480, 1}, ScaleCase{1600, 1200, 16, 1024, 768, 1},
                           ScaleCase{1280, 1024, 32, 800, 600, 1}, ScaleCase{1024, 768, 8, 1000, 700, 1},
                           ScaleCase{1600, 1200, 8, 7, 5, 1},
                           // streamed past the cache: 2048x1462
                           ScaleCase{2100, 1500, 8, 1024, 768, 2},
                           // one-pixel targets and sources
                           ScaleCase{640, 480, 8, 1, 1, 1}, ScaleCase{1, 1, 8, 1, 1, 1}, ScaleCase{3, 3, 32, 1, 1, 1},
                           ScaleCase{1, 1, 16, 7, 5, 1},
                           // odd sizes
                           ScaleCase{7, 5, 8, 23, 17, 1}, ScaleCase{3, 7, 8, 10, 4, 1}, ScaleCase{13, 9, 16, 31, 22, 1},
                           ScaleCase{5, 3, 32, 8, 5, 1}, ScaleCase{37, 29, 8, 111, 80, 1}, // a row not a whole number
                                                                                           // of blocks
                           // device pixel ratios above 1 (the first a picture too big for the cache)
                           ScaleCase{800, 600, 8, 1366, 768, 2}, ScaleCase{640, 480, 8, 1280, 720, 1.5},
                           ScaleCase{800, 600, 8, 1366, 768, 1.25}, ScaleCase{640, 480, 16, 1097, 617, 1.75},
                           ScaleCase{512, 384, 8, 1280, 800, 1.25}, ScaleCase{1600, 1200, 32, 853, 480, 1.5}),
                       ::testing::Values(Instructions::Portable, Instructions::Avx2, Instructions::Avx512Vbmi)),
    scaleCaseName);

constexpr FrameFitMode kCover = FrameFitMode::Cover;

// Covering: the picture sampled over its whole rectangle, only the part
// inside the target made.
INSTANTIATE_TEST_SUITE_P(
    Covered, SharpScaling,
    ::testing::Combine(
        ::testing::Values(
            // enlarged 4:3 onto 16:9, cropped above and below: 3 times, 2.4, 2.134
            ScaleCase{640, 480, 8, 1920, 1080, 1, kCover}, ScaleCase{800, 600, 8, 1920, 1080, 1, kCover},
            ScaleCase{800, 600, 16, 1366, 768, 1, kCover}, ScaleCase{640, 400, 32, 1920, 1080, 1, kCover},
            // onto a tall target, cropped at the sides
            ScaleCase{640, 480, 8, 1080, 1920, 1, kCover}, ScaleCase{320, 240, 8, 768, 1366, 1, kCover},
            ScaleCase{640, 480, 32, 600, 1024, 1, kCover},
            // odd sizes, an odd number of pixels cropped: half a pixel more on the left or top
            ScaleCase{7, 5, 8, 20, 17, 1, kCover}, ScaleCase{5, 3, 32, 8, 7, 1, kCover},
            ScaleCase{13, 9, 16, 31, 30, 1, kCover}, ScaleCase{37, 29, 8, 80, 111, 1, kCover},
            ScaleCase{1, 1, 8, 7, 5, 1, kCover},
            // below a scale of 1
            ScaleCase{1600, 1200, 8, 1024, 500, 1, kCover}, ScaleCase{1280, 1024, 32, 800, 300, 1, kCover},
            ScaleCase{1024, 768, 16, 301, 700, 1, kCover}, ScaleCase{1600, 1200, 8, 7, 2, 1, kCover},
            // whole-number scales
            ScaleCase{320, 200, 8, 960, 500, 1, kCover}, ScaleCase{640, 480, 16, 1280, 900, 1, kCover},
            // device pixel ratios, the first streamed past the cache (2732x1536)
            ScaleCase{800, 600, 8, 1366, 768, 2, kCover}, ScaleCase{640, 480, 8, 1097, 617, 1.75, kCover}),
        ::testing::Values(Instructions::Portable, Instructions::Avx2, Instructions::Avx512Vbmi)),
    scaleCaseName);

// check(scaler, source, target, what) for a scaler of each path this
// processor runs, at each of a few shapes: enlarged with edges both ways,
// reduced, and small and odd.
template <typename Check>
void forEveryPathAndShape(Check check) {
    struct Sizes {
        int sourceWidth, sourceHeight, bits, targetWidth, targetHeight;
    };
    for (const Sizes& z : {Sizes{640, 480, 8, 1920, 1080}, Sizes{800, 600, 16, 640, 480}, Sizes{5, 3, 32, 8, 5}})
        for (const Instructions instructions : {Instructions::Portable, Instructions::Avx2, Instructions::Avx512Vbmi}) {
            if (!FrameScaler::available(instructions)) continue;
            MemorySurface s(z.sourceWidth, z.sourceHeight, z.bits);
            QImage target = targetImage(z.targetWidth, z.targetHeight);
            FrameScaler scaler(instructions);
            check(scaler, s, target,
                  std::string(FrameScaler::nameOf(instructions)) + " " + std::to_string(z.sourceWidth) + "x" +
                      std::to_string(z.sourceHeight) + " to " + std::to_string(z.targetWidth) + "x" +
                      std::to_string(z.targetHeight));
        }
}

TEST(FrameScaler, AllocatesNothingFrameAfterFrame) {
    forEveryPathAndShape([](FrameScaler& scaler, MemorySurface& s, QImage& target, const std::string& what) {
        const ripple::test::AllocationCount first;
        scaler.render(s, target);
        ASSERT_GT(first.count(), 0u); // the count sees the tables being made
        const ripple::test::AllocationCount later;
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            scramble(s, seed);
            scaler.render(s, target);
        }
        EXPECT_EQ(later.count(), 0u) << what;
    });
}

// The image goes to the window system once render returns: the frame's
// streamed stores must be fenced by then, once a frame, on every path.
TEST(FrameScaler, EveryFrameEndsWithItsStreamedStoresFenced) {
    forEveryPathAndShape([](FrameScaler& scaler, MemorySurface& s, QImage& target, const std::string& what) {
        for (int frame = 0; frame < 2; ++frame) {
            const std::uint64_t before = streamedStoresFinished();
            scaler.render(s, target);
            EXPECT_EQ(streamedStoresFinished() - before, 1u) << what << ", frame " << frame;
        }
    });
}

// Only the target's pixels are written: the image lies inside a larger
// buffer, its rows a stride apart with a gap after each, starting where the
// wide stores must first reach a boundary, and every byte around its pixels
// keeps the pattern laid before. Inside, each pixel is the definition's.
TEST(FrameScaler, WritesNothingOutsideTheTarget) {
    struct Shape {
        int sourceWidth, sourceHeight, bits, targetWidth, targetHeight;
        std::size_t gap, offset; // bytes after each row, and before the first
        FrameFitMode mode;
    };
    constexpr std::uint8_t kGuard = 0xA5;
    constexpr std::size_t kGuardBytes = 256;
    for (const Shape& z :
         {Shape{640, 480, 8, 1920, 1080, 64, 0, kCover}, // rows whole lines apart: one pass
          Shape{640, 480, 8, 1920, 1080, 36, 4, kCover}, Shape{800, 600, 16, 1366, 768, 20, 12, kCover},
          Shape{320, 240, 32, 768, 1366, 64, 8, kCover}, Shape{1600, 1200, 8, 1024, 500, 36, 4, kCover},
          Shape{7, 5, 8, 20, 17, 4, 4, kCover}, Shape{640, 480, 8, 1920, 1080, 36, 4, FrameFitMode::Contain}})
        for (const Instructions instructions : {Instructions::Portable, Instructions::Avx2, Instructions::Avx512Vbmi}) {
            if (!FrameScaler::available(instructions)) continue;
            const std::string what = std::string(FrameScaler::nameOf(instructions)) + " " +
                                     std::to_string(z.sourceWidth) + "x" + std::to_string(z.sourceHeight) + " to " +
                                     std::to_string(z.targetWidth) + "x" + std::to_string(z.targetHeight) + " gap " +
                                     std::to_string(z.gap);
            const std::size_t rowBytes = 4 * static_cast<std::size_t>(z.targetWidth), stride = rowBytes + z.gap;
            std::vector<std::uint8_t> memory(2 * kGuardBytes + stride * static_cast<std::size_t>(z.targetHeight),
                                             kGuard);
            std::uint8_t* const first = memory.data() + kGuardBytes + z.offset;
            QImage target(first, z.targetWidth, z.targetHeight, static_cast<qsizetype>(stride), QImage::Format_RGB32);
            MemorySurface s(z.sourceWidth, z.sourceHeight, z.bits);
            FrameScaler scaler(instructions);
            scaler.setFitMode(z.mode);
            for (const std::uint32_t seed : {1u, 2u}) {
                scramble(s, seed);
                scaler.render(s, target);
            }
            ASSERT_EQ(target.constBits(), first) << what; // drawn in place, not into a copy
            EXPECT_EQ(firstDifference(target, referencePicture(s, z.targetWidth, z.targetHeight, z.mode)), "") << what;
            std::size_t touched = 0, firstTouched = 0;
            for (std::size_t b = 0; b < memory.size(); ++b) {
                const auto at = static_cast<std::ptrdiff_t>(b) - (first - memory.data());
                const bool pixel = at >= 0 && at < static_cast<std::ptrdiff_t>(stride) * z.targetHeight &&
                                   static_cast<std::size_t>(at) % stride < rowBytes;
                if (pixel || memory[b] == kGuard) continue;
                if (touched++ == 0) firstTouched = b;
            }
            EXPECT_EQ(touched, 0u) << what << ": the first at byte " << firstTouched;
        }
}

// A change of mode makes the next frame afresh, bars and all.
TEST(FrameScaler, AChangeOfFitModeMakesTheNextFrameAfresh) {
    MemorySurface s(640, 480, 8);
    scramble(s, 3);
    QImage target = targetImage(1920, 1080);
    FrameScaler scaler;
    scaler.render(s, target);
    scaler.setFitMode(kCover);
    scaler.render(s, target);
    EXPECT_EQ(scaler.fit(), (FrameFit{0, -180, 1920, 1440}));
    EXPECT_EQ(firstDifference(target, referencePicture(s, 1920, 1080, kCover)), "");
    scaler.setFitMode(FrameFitMode::Contain);
    scaler.render(s, target);
    EXPECT_EQ(firstDifference(target, referencePicture(s, 1920, 1080)), "");
}

TEST(StreamedFill, EndsWithItsStoresFenced) {
    QImage target = targetImage(64, 8);
    const std::uint64_t before = streamedStoresFinished();
    fillStreamed(target, FrameFit{3, 1, 50, 6}, 0xFF204060u);
    EXPECT_EQ(streamedStoresFinished() - before, 1u);
    EXPECT_EQ(target.pixel(3, 1), 0xFF204060u);
    EXPECT_EQ(target.pixel(2, 1), 0xFF123456u);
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

TEST(FrameScaler, FractionalScalesBlendOnlyTheOnePixelAtEachEdge) {
    // Black and white columns at 2.25 screen pixels each: the edges fall at
    // 2.25, 4.5, 6.75 and 9, so three of every four cross a screen pixel,
    // which alone is grey; the others are white or black.
    MemorySurface s(640, 480, 8);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) s.bits()[y * s.pitch() + x] = x % 2 ? kPaletteWhite : kPaletteBlack;
    QImage target = targetImage(1920, 1080);
    FrameScaler scaler;
    scaler.render(s, target);
    for (int y = 0; y < 1080; y += 7) {
        int greys = 0;
        for (int x = 240; x < 1680; ++x) {
            const QRgb v = target.pixel(x, y);
            if (v != 0xFF000000u && v != 0xFFFFFFFFu) {
                ++greys;
                EXPECT_EQ(qRed(v), qGreen(v)) << x << "," << y;
                EXPECT_EQ(qRed(v), qBlue(v)) << x << "," << y;
            }
        }
        EXPECT_EQ(greys, 639 - 639 / 4) << "row " << y; // edges 1..639 but every fourth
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
