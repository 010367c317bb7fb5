// The per-frame path allocates nothing. This test program counts every
// allocation made through operator new.

#include "RippleTestSupport.h"
#include "ripple/RippleUnit.h"
#include "ripple/detail/PixelPath.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

namespace ripple {
namespace {

using detail::PixelPath;

TEST(NoAllocation, FramesOnEveryPath) {
    for (const PixelPath path : {PixelPath::Scalar, PixelPath::Ssse3, PixelPath::Avx2}) {
        if (!detail::pixelPathAvailable(path)) continue;
        detail::pinPixelPath(path);
        for (const std::int32_t W : {13, 640}) {
            SCOPED_TRACE(testing::Message() << detail::pixelPathName(path) << " width " << W);
            SurfacePtr surface = test::surfaceShowing(test::Picture::pattern(W, 48));
            RECT rect{0, 0, W, 48};
            RECT part{0, 0, W - 3, 40}; // the checked loop
            RippleUnit unit([] {});
            float frequency = 0.3f;
            const test::AllocationCount starting;
            unit.InitWave(frequency, surface, rect);
            ASSERT_GT(starting.count(), 0u); // the count sees the session's tables being made
            unit.ProcessMemory(surface, rect);
            const test::AllocationCount frames;
            // Past a move of the sine window back to the end of its buffer.
            for (int n = 0; n < 4200; ++n) unit.ProcessMemory(surface, n % 100 == 0 ? part : rect);
            unit.setPhase(1'000'000);
            unit.ProcessMemory(surface, rect);
            EXPECT_EQ(frames.count(), 0u);
        }
    }
    detail::pinPixelPath(std::nullopt);
}

} // namespace
} // namespace ripple
