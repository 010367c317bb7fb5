/*
 * Checks what InitWave prepares for a session: the centre and table sizes, the distance table, the
 * clamped frequency and the captured picture. Each test starts a session on a patterned surface
 * and reads the unit's accessors. The sine table is filled by ProcessMemory rather than InitWave,
 * and the phase it depends on lives in the unit and outlasts a new start.
 */
#include "RippleTestSupport.h"
#include "ripple/RippleUnit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace ripple {
namespace {

using test::Picture;

// A unit already started on its own surface. The constructor calls InitWave, so a Failure there
// leaves the constructor.
struct Session {
    RippleUnit unit{[] {}};
    SurfacePtr surface;
    RECT rect;

    Session(std::int32_t W, std::int32_t H, float frequency = 0.3f) : rect{0, 0, W, H} {
        surface = test::surfaceShowing(Picture::pattern(W, H));
        unit.InitWave(frequency, surface, rect);
    }
};

struct Geometry {
    std::int32_t W, H;
    int CX, CY, MaxDist;
    std::int32_t columns, rows;
};

TEST(WaveTables, GeometryOfEachSize) {
    // The expected columns and rows fit half the size plus 1, rounded half to even, plus 1: 801
    // gives 401.5, 402, 403, while 7 gives 4.5, 4, 5. MaxDist is the rounded distance from corner
    // to centre plus 2: for 7x5 the centre 4, 3 gives 5, so 7.
    const Geometry cases[] = {
        {640, 480, 321, 241, 403, 322, 242},
        {800, 600, 401, 301, 503, 402, 302},
        {600, 400, 301, 201, 364, 302, 202},
        {801, 601, 401, 301, 503, 403, 303}, // one more column and row than the centre needs
        {7, 5, 4, 3, 7, 5, 5},
    };
    for (const Geometry& g : cases) {
        SCOPED_TRACE(testing::Message() << g.W << "x" << g.H);
        Session s(g.W, g.H);
        EXPECT_EQ(s.unit.CX(), g.CX);
        EXPECT_EQ(s.unit.CY(), g.CY);
        EXPECT_EQ(s.unit.MaxDist(), g.MaxDist);
        EXPECT_EQ(s.unit.distTableColumns(), g.columns);
        EXPECT_EQ(s.unit.distTableRows(), g.rows);
        EXPECT_EQ(s.unit.sineTableSize(), g.MaxDist + 1);
        // Every cell up to the centre holds the rounded distance; any extra
        // column or row stays 0.
        for (std::int32_t y = 0; y < g.rows; ++y)
            for (std::int32_t x = 0; x < g.columns; ++x) {
                const bool filled = x <= g.CX && y <= g.CY;
                const long want = filled ? std::lround(std::sqrt(double(x) * x + double(y) * y)) : 0;
                ASSERT_EQ(s.unit.DistTable(x, y), want) << "cell " << x << ", " << y;
            }
        EXPECT_EQ(s.unit.Backup().width(), 2 * g.W + 1);
        EXPECT_EQ(s.unit.Backup().height(), 2 * g.H + 1);
    }
}

TEST(WaveTables, WorkedDistances) {
    Session s(640, 480);
    EXPECT_EQ(s.unit.DistTable(3, 4), 5);
    EXPECT_EQ(s.unit.DistTable(1, 1), 1);
    EXPECT_EQ(s.unit.DistTable(5, 5), 7);
    EXPECT_EQ(s.unit.DistTable(0, 0), 0);
    // The table has columns 0 to 321 at this width; the access is checked and throws instead of
    // reading on.
    EXPECT_THROW(s.unit.DistTable(322, 0), Failure);
}

TEST(WaveTables, FrequencyIsClampedInSinglePrecision) {
    const struct {
        float given;
        float kept;
    } cases[] = {
        {0.3f, 0.3f},
        {0.005f, 0.01f},
        {0.01f, 0.01f},
        {1.0f, 1.0f},
        {2.0f, 1.0f},
        {-0.5f, 0.01f},
        {std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        float given = c.given;
        Session s(8, 8);
        // A second start on the same unit, which already holds 0.3 from the constructor, so the
        // value read below must come from this call.
        s.unit.InitWave(given, s.surface, s.rect);
        // Compared bit by bit, so a limit applied in double precision and rounded differently
        // would show.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.unit.Freq()), std::bit_cast<std::uint32_t>(c.kept));
        EXPECT_EQ(given, c.given); // the argument is not written back
    }
    Session s(8, 8);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.unit.Freq()), 0x3E99999Au);
}

TEST(WaveTables, CaptureCopiesTheSurfaceAndZeroFillsTheRest) {
    const Picture picture = Picture::pattern(21, 13);
    Session s(21, 13);
    const OwnedByteGrid& backup = s.unit.Backup();
    for (std::int32_t y = 0; y < backup.height(); ++y)
        for (std::int32_t x = 0; x < backup.width(); ++x)
            ASSERT_EQ(backup(x, y), x < 21 && y < 13 ? picture.at(x, y) : 0) << x << ", " << y;
    // InitWave must release the lock it took for copying. The cast is needed to reach isLocked and
    // holds because surfaceShowing makes a ScriptedSurface.
    EXPECT_FALSE(std::static_pointer_cast<MemorySurface>(s.surface)->isLocked());
}

TEST(WaveTables, PhaseKeepsCountingAcrossSessions) {
    Session s(16, 16);
    s.unit.ProcessMemory(s.surface, s.rect);
    s.unit.ProcessMemory(s.surface, s.rect);
    float frequency = 0.3f;
    s.unit.InitWave(frequency, s.surface, s.rect);
    EXPECT_EQ(s.unit.Phase(), 2);
    // At phase 2 a filled table would hold -8 here, so 0 shows that the old table is gone.
    EXPECT_EQ(s.unit.SineTable(0), 0); // a new table is all 0 until the next frame
    s.unit.ProcessMemory(s.surface, s.rect);
    EXPECT_EQ(s.unit.Phase(), 3);
    // Distance 3 at phase 3 is sin(0). Had the phase restarted, it would be 1 now and this entry
    // 8.
    EXPECT_EQ(s.unit.SineTable(3), 0);
}

} // namespace
} // namespace ripple
