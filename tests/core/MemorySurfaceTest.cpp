/*
 * Exercises a surface held in memory through its locking rules, the grid it hands out while
 * locked, copies between surfaces and the sizes it refuses. Breaking a locking rule throws
 * Failure, whereas BltFast reports a wrong format or a lost surface through its return value. Each
 * test builds its own surfaces.
 */
#include "platform/MemorySurface.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <memory>

namespace ripple {
namespace {

TEST(MemorySurface, LockingRulesOfADisplaySurface) {
    MemorySurface s(32, 8);
    const RECT all{0, 0, 32, 8};
    DDSURFACEDESC2 desc;
    EXPECT_THROW(s.Unlock(all), Failure); // not locked
    EXPECT_THROW(s.GetLockedArray(), Failure);
    s.Lock(all, desc, DDLOCK_WAIT, 0);
    EXPECT_EQ(desc.width, 32);
    EXPECT_EQ(desc.rgbBitCount, 8);
    EXPECT_THROW(s.Lock(all, desc, DDLOCK_WAIT, 0), Failure); // already locked
    EXPECT_THROW(s.Unlock(RECT{0, 0, 4, 4}), Failure);        // not the locked rectangle
    s.Unlock(all);
    EXPECT_THROW(s.Unlock(all), Failure);
    // The surface is unlocked at this point, so the right edge of 33 on a width of 32 is what
    // makes the call fail.
    EXPECT_THROW(s.Lock(RECT{0, 0, 33, 8}, desc, DDLOCK_WAIT, 0), Failure); // outside
    s.markLost();
    EXPECT_THROW(s.Lock(all, desc, DDLOCK_WAIT, 0), Failure);
    s.restore();
    s.Lock(all, desc, DDLOCK_WAIT, 0);
    s.Unlock(all);
}

TEST(MemorySurface, LockedArrayIsTheLockedRectangleAndWritesReachTheSurface) {
    MemorySurface s(20, 10);
    // Right and bottom are exclusive: 9 - 3 = 6 columns and 6 - 2 = 4 rows.
    const RECT part{3, 2, 9, 6};
    DDSURFACEDESC2 desc;
    s.Lock(part, desc, DDLOCK_WAIT, 0);
    ByteGrid g = s.GetLockedArray();
    EXPECT_EQ(g.width(), 6);
    EXPECT_EQ(g.height(), 4);
    g(0, 0) = 7;
    g(5, 3) = 9;
    s.Unlock(part);
    // Grid coordinates count from the corner of the locked rectangle: (0, 0) is surface pixel (3,
    // 2), and (5, 3) is (8, 5).
    EXPECT_EQ(s.bits()[2 * s.pitch() + 3], 7);
    EXPECT_EQ(s.bits()[5 * s.pitch() + 8], 9);
}

TEST(MemorySurface, BltFastClipsToBothSurfacesAndReportsWhatItCannotDo) {
    auto src = std::make_shared<MemorySurface>(4, 4);
    // Each value tells its source position, and none is 0, so a pixel that was not copied stands
    // out.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src->bits()[y * src->pitch() + x] = static_cast<std::uint8_t>(10 * y + x + 1);
    MemorySurface dst(3, 3);
    // From (1, 1) a 3x3 surface has room for 2x2 pixels, so its last pixel (2, 2) receives source
    // (1, 1) = 10 + 1 + 1 = 12.
    EXPECT_EQ(dst.BltFast(1, 1, src, RECT{0, 0, 4, 4}, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(dst.bits()[0], 0);
    EXPECT_EQ(dst.bits()[1 * dst.pitch() + 1], 1);
    EXPECT_EQ(dst.bits()[2 * dst.pitch() + 2], 12);

    auto wide = std::make_shared<MemorySurface>(4, 4, 32);
    EXPECT_EQ(dst.BltFast(0, 0, wide, RECT{0, 0, 4, 4}, DDBLTFAST_WAIT), kStatusWrongFormat);
    src->markLost();
    EXPECT_EQ(dst.BltFast(0, 0, src, RECT{0, 0, 4, 4}, DDBLTFAST_WAIT), kStatusSurfaceLost);
}

TEST(MemorySurface, RefusesSizesAndDepthsItCannotHold) {
    EXPECT_THROW(MemorySurface(0, 10), Failure);
    EXPECT_THROW(MemorySurface(10, -1), Failure);
    EXPECT_THROW(MemorySurface(10, 10, 24), Failure);
}

} // namespace
} // namespace ripple
