/*
 * Checks the list of display modes the emulated DirectDraw object offers and that each mode in it
 * can really be set. The DisplayTest fixture provides a new display and window for each test. The
 * list is read by item numbers that start at 1, and the last test carries each item on into
 * SetDisplayMode and a new surface chain.
 */
#include "DisplayTestSupport.h"

#include "platform/Failure.h"

#include <utility>
#include <vector>

namespace ripple::qt::test {
namespace {

using Modes = DisplayTest;

TEST_F(Modes, ListsTheClassicSizesEachAtEightSixteenAndThirtyTwoBitsInOrder) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> sizes{
        {320, 200}, {320, 240},  {400, 300},  {512, 384},  {640, 400},   {640, 480},
        {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1280, 1024}, {1600, 1200}};
    DDSURFACEDESC2 none;
    const auto list = dd->GetDisplayModesEnum(0, none);
    // 12 sizes at 3 depths make 36. The test stops here on another count, since reading past the
    // end throws.
    ASSERT_EQ(list->GetCount(), 36);
    // The depth changes fastest: 640x480 is the sixth size, so its 16-bit mode is item 5 * 3 + 2 =
    // 17.
    std::int32_t i = 1;
    for (const auto& [w, h] : sizes)
        for (const std::int32_t bpp : {8, 16, 32}) {
            DDSURFACEDESC2 d;
            list->GetItem(i, d);
            EXPECT_EQ(d.width, w) << "item " << i;
            EXPECT_EQ(d.height, h) << "item " << i;
            EXPECT_EQ(d.rgbBitCount, bpp) << "item " << i;
            ++i;
        }
}

TEST_F(Modes, ItemsOutsideTheListFail) {
    DDSURFACEDESC2 none;
    const auto list = dd->GetDisplayModesEnum(0, none);
    DDSURFACEDESC2 d;
    EXPECT_THROW(list->GetItem(0, d), Failure);
    EXPECT_THROW(list->GetItem(37, d), Failure);
}

TEST_F(Modes, TheListIsTheSameAtTheNormalLevelAndWhateverTheFilter) {
    dd->SetCooperativeLevel(handle, DDSCL_NORMAL);
    DDSURFACEDESC2 filter;
    // A filter that was applied would leave just the two sizes 640 wide, 6 modes in all.
    filter.width = 640;
    EXPECT_EQ(dd->GetDisplayModesEnum(0, filter)->GetCount(), 36);
}

TEST_F(Modes, EveryListedModeCanBeSetAndGivesAChainOfItsSizeAndDepth) {
    DDSURFACEDESC2 none;
    const auto list = dd->GetDisplayModesEnum(0, none);
    dd->SetCooperativeLevel(handle, kFullScreenExclusiveLevel);
    for (std::int32_t i = 1; i <= list->GetCount(); ++i) {
        DDSURFACEDESC2 mode;
        list->GetItem(i, mode);
        ASSERT_NO_THROW(dd->SetDisplayMode(mode.width, mode.height, mode.rgbBitCount, 0, 0)) << "item " << i;
        // Replaces the previous round's surfaces, so the description read next belongs to the mode
        // just set.
        makeChain();
        DDSURFACEDESC2 d;
        back->GetSurfaceDesc(d);
        EXPECT_EQ(d.width, mode.width);
        EXPECT_EQ(d.height, mode.height);
        EXPECT_EQ(d.rgbBitCount, mode.rgbBitCount);
    }
}

} // namespace
} // namespace ripple::qt::test
