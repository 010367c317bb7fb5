#include "RippleTestSupport.h"
#include "ripple/RippleUnit.h"
#include "ripple/detail/PixelPath.h"

#include <gtest/gtest.h>

#include <limits>

namespace ripple {
namespace {

using detail::PixelPath;
using test::Picture;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Every test runs once per pixel path this processor has.
class Frames : public testing::TestWithParam<PixelPath> {
protected:
    void SetUp() override {
        if (!detail::pixelPathAvailable(GetParam())) GTEST_SKIP() << "not supported by this processor";
        detail::pinPixelPath(GetParam());
    }
    void TearDown() override { detail::pinPixelPath(std::nullopt); }

    void start(const Picture& p) {
        picture = p;
        rect = RECT{0, 0, p.W, p.H};
        scripted = test::surfaceShowing(p);
        surface = scripted;
        float frequency = 0.3f;
        unit.InitWave(frequency, surface, rect);
    }
    Picture frame() {
        unit.ProcessMemory(surface, rect);
        return test::surfaceContents(*scripted);
    }

    int ended = 0;
    RippleUnit unit{[this] { ++ended; }};
    std::shared_ptr<test::ScriptedSurface> scripted;
    SurfacePtr surface;
    Picture picture;
    RECT rect;
};

void expectSameFrame(const Picture& got, const Picture& want) {
    ASSERT_EQ(got.W, want.W);
    for (std::int32_t y = 0; y < want.H; ++y)
        for (std::int32_t x = 0; x < want.W; ++x)
            ASSERT_EQ(int{got.at(x, y)}, int{want.at(x, y)}) << "pixel " << x << ", " << y;
}

// Odd sizes, widths below, at and around multiples of 16 (the SIMD block),
// and phases from a fresh start, past 32767 and across the 64-bit wrap.
TEST_P(Frames, MatchTheIndependentCalculation) {
    const struct {
        std::int32_t W, H;
    } sizes[] = {{1, 1},  {1, 3},   {2, 3},   {5, 4},   {15, 7},  {16, 5},   {17, 9}, {31, 6},
                 {32, 4}, {33, 11}, {48, 20}, {50, 33}, {64, 17}, {100, 41}, {129, 8}};
    const std::int64_t phases[] = {0, 32760, 32767, -7, kMax - 1, kMin, 123'456'789'012};
    for (const auto& size : sizes) {
        for (const std::int64_t phase : phases) {
            SCOPED_TRACE(testing::Message() << size.W << "x" << size.H << " from phase " << phase);
            start(Picture::pattern(size.W, size.H));
            unit.setPhase(phase);
            for (int n = 1; n <= 3; ++n) {
                const Picture got = frame();
                expectSameFrame(got, test::expectedFrame(picture, 0.3f, unit.Phase()));
            }
        }
    }
    EXPECT_EQ(ended, 0);
}

TEST_P(Frames, FullScreenFramesMatchAndKeepTheTopRow) {
    for (const auto& [W, H] : {std::pair{640, 480}, std::pair{800, 600}}) {
        SCOPED_TRACE(W);
        start(Picture::pattern(W, H));
        for (int n = 1; n <= 2; ++n) {
            const Picture got = frame();
            expectSameFrame(got, test::expectedFrame(picture, 0.3f, unit.Phase()));
        }
        const Picture got = frame();
        for (std::int32_t x = 0; x < W; ++x) ASSERT_EQ(got.at(x, 0), picture.at(x, 0)); // top row never rewritten
        EXPECT_EQ(unit.ddsdLock().width, W);
        EXPECT_FALSE(scripted->isLocked());
    }
}

TEST_P(Frames, WorkedPixelsOfTheFirstFrame) {
    start(Picture::pattern(640, 480));
    const Picture got = frame();
    const OwnedByteGrid& backup = unit.Backup();
    // The centre has distance 0 and shift -4.
    EXPECT_EQ(got.at(unit.CX(), unit.CY()), backup(unit.CX() + 4, unit.CY()));
    // At X = 2 a shift of 7 reads column 5, mirrored at the left edge.
    int seen = 0;
    for (std::int32_t Y = 1; Y < 480; ++Y) {
        const std::int32_t d = unit.DistTable(unit.CX() - 2, std::abs(Y - unit.CY()));
        if (unit.SineTable(d) != 7) continue;
        ++seen;
        EXPECT_EQ(got.at(2, Y), backup(5, Y)) << "row " << Y;
    }
    EXPECT_GT(seen, 0);
}

// A picture without zero bytes: any byte from Backup's zero fill would show
// as 0. Over a wavelength of frames every shift reaches the right edge.
TEST_P(Frames, NoPixelComesFromTheZeroFill) {
    for (const std::int32_t W : {3, 20, 67}) {
        start(Picture::pattern(W, 40));
        for (int n = 0; n < 25; ++n) {
            const Picture got = frame();
            for (const std::uint8_t byte : got.bytes) ASSERT_NE(byte, 0) << "width " << W << " frame " << n;
        }
    }
}

// A rectangle other than the captured one goes through the checked loop: a
// part of the screen gets the same bytes as the whole would.
TEST_P(Frames, SmallerRectangleGetsTheSameBytes) {
    start(Picture::pattern(40, 30));
    RECT part{0, 0, 29, 17};
    unit.ProcessMemory(surface, part);
    const Picture got = test::surfaceContents(*scripted);
    const Picture whole = test::expectedFrame(picture, 0.3f, unit.Phase());
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 40; ++x) {
            const bool inside = x < part.Right && y < part.Bottom;
            ASSERT_EQ(got.at(x, y), inside ? whole.at(x, y) : picture.at(x, y)) << x << ", " << y;
        }
    EXPECT_EQ(ended, 0);
}

INSTANTIATE_TEST_SUITE_P(EachPath, Frames, testing::Values(PixelPath::Scalar, PixelPath::Ssse3, PixelPath::Avx2),
                         [](const testing::TestParamInfo<PixelPath>& param) {
                             return std::string(detail::pixelPathName(param.param));
                         });

} // namespace
} // namespace ripple
