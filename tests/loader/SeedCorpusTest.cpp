// The fuzzer's seeds are sound files of every variant the loader reads: each
// one loads, so the fuzzer starts from pictures that decode and not from ones
// the checks refuse.

#include "platform/qt/bitmap/BitmapLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ripple::test {
namespace {

TEST(SeedCorpus, EverySeedLoads) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RIPPLE_BITMAP_SEEDS_DIR)) {
        SCOPED_TRACE(entry.path().filename().string());
        for (const std::int32_t bitsPerPixel : {8, 16, 32})
            EXPECT_NO_THROW(qt::loadBitmapSurface(entry.path().string(), 64, 48, bitsPerPixel));
        ++seeds;
    }
    EXPECT_GE(seeds, 22);
}

} // namespace
} // namespace ripple::test
