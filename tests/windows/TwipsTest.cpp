/*
 * Checks the conversion from twips, 1440 to the inch, to pixels at three levels: a single length,
 * a rectangle whose two axes may differ in resolution, and the geometry of whole windows once
 * loaded. The first two are given their resolution. The last takes the screen's, so it insists on
 * 96 dpi before it compares pixels.
 */
#include "platform/qt/windows/Twips.h"

#include "WindowTestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace ripple::qt {
namespace {

// One length and its expected result, twips * dpi / 1440: 4680 twips at 144 dpi make 468 pixels.
struct TwipsCase {
    std::int32_t twips;
    double dpi;
    int pixels;
};

TEST(TwipsTest, ConvertsAtTheGivenResolutionRoundingToNearest) {
    // 7 and 8 twips at 96 dpi are 7/15 and 8/15 of a pixel; 3030, 30 and 90
    // at 120 dpi are 252.5, 2.5 and 7.5 pixels, whose ties go to even.
    const TwipsCase cases[] = {{0, 96, 0},       {15, 96, 1},   {60, 96, 4},      {4680, 96, 312}, {3030, 96, 202},
                               {7065, 96, 471},  {-60, 96, -4}, {7, 96, 0},       {8, 96, 1},      {60, 120, 5},
                               {4680, 144, 468}, {60, 72, 3},   {3030, 120, 252}, {30, 120, 2},    {90, 120, 8}};
    for (const TwipsCase& c : cases)
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi << " dpi";
}

TEST(TwipsTest, RectangleUsesEachAxisResolution) {
    EXPECT_EQ(twipsToPixels(TwipRect{60, 1260, 4575, 1230}, LogicalDpi{96, 96}), QRect(4, 84, 305, 82));
    // Unequal resolutions would expose swapped axes: 1440 twips are 96 pixels across but 192 down.
    EXPECT_EQ(twipsToPixels(TwipRect{1440, 1440, 2880, 720}, LogicalDpi{96, 192}), QRect(96, 192, 192, 96));
}

TEST(TwipsTest, WindowIsLaidOutAtTheScreenResolution) {
    const LogicalDpi dpi = screenLogicalDpi();
    // Asserted because the pixel figures below hold only at 96 dpi, 15 twips to the pixel.
    ASSERT_EQ(dpi.x, 96.0) << "the headless screen is expected at 96 dpi";
    ASSERT_EQ(dpi.y, 96.0);

    auto window = test::makeWindow(test::optionsLikeDesign(), {});
    // Loading alone must lay the window out; it is not shown here.
    window->load();
    FormWidget* form = window->widget();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->size(), QSize(312, 202));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "a fixed border keeps its size";
    EXPECT_EQ(form->control("Label1")->geometry(), QRect(4, 4, 305, 77));
    EXPECT_EQ(form->control("List1")->geometry(), QRect(4, 84, 305, 82));
    EXPECT_EQ(form->control("Command1")->geometry(), QRect(4, 168, 149, 33));
    EXPECT_EQ(form->control("Command2")->geometry(), QRect(160, 168, 149, 33));

    auto animation = test::makeWindow(test::animationLikeDesign(), {});
    animation->load();
    EXPECT_EQ(animation->widget()->size(), QSize(471, 375));
    EXPECT_EQ(animation->widget()->pos(), QPoint(157, 108));
}

} // namespace
} // namespace ripple::qt
