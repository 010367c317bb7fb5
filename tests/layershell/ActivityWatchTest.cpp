/*
 * Feeds pointer, key and button input to ActivityWatch and checks what counts as the user.
 * Entering a surface sets the place that later motion is measured from; a drift of 8 on an axis is
 * still ignored, while 8.5 is not. Presses count at once, through static calls that need no enter
 * before them.
 */
#include "platform/wayland/ActivityWatch.h"

#include <gtest/gtest.h>

namespace ripple::wayland {
namespace {

const int kFirstSurface = 0;
const int kSecondSurface = 1;

TEST(ActivityWatch, SmallDriftFromTheEnterIsNoUser) {
    ActivityWatch watch;
    watch.pointerEntered(&kFirstSurface, 100.0, 200.0);
    EXPECT_FALSE(watch.pointerMoved(100.0, 200.0));
    // Exactly 8 on both axes, about 11.3 in a straight line: each axis is held to the allowance by
    // itself.
    EXPECT_FALSE(watch.pointerMoved(108.0, 192.0));
    EXPECT_FALSE(watch.pointerMoved(92.0, 208.0));
}

TEST(ActivityWatch, MotionPastTheAllowanceOnEitherAxisIsTheUser) {
    for (const auto& [x, y] : {std::pair{108.5, 200.0}, {91.0, 200.0}, {100.0, 209.0}, {100.0, 191.5}}) {
        ActivityWatch watch;
        watch.pointerEntered(&kFirstSurface, 100.0, 200.0);
        EXPECT_TRUE(watch.pointerMoved(x, y)) << x << "," << y;
    }
}

TEST(ActivityWatch, DriftIsMeasuredFromTheFirstEnterNotFromTheLastMotion) {
    ActivityWatch watch;
    watch.pointerEntered(&kFirstSurface, 0.0, 0.0);
    // Creeping a few pixels at a time still adds up.
    EXPECT_FALSE(watch.pointerMoved(5.0, 0.0));
    EXPECT_FALSE(watch.pointerMoved(8.0, 0.0));
    EXPECT_TRUE(watch.pointerMoved(12.0, 0.0));
    // Entering the same surface again keeps the first place.
    watch.pointerEntered(&kFirstSurface, 12.0, 0.0);
    // Had the second enter moved the origin to 12, the drift here would be 0 and the answer false.
    EXPECT_TRUE(watch.pointerMoved(12.0, 0.0));
}

TEST(ActivityWatch, AnotherSurfaceIsMeasuredFromWhereThePointerEnteredIt) {
    ActivityWatch watch;
    watch.pointerEntered(&kFirstSurface, 500.0, 500.0);
    watch.pointerEntered(&kSecondSurface, 3.0, 4.0);
    // This is 2 away from the second enter on each axis, but 495 or so from the first.
    EXPECT_FALSE(watch.pointerMoved(5.0, 6.0));
    EXPECT_TRUE(watch.pointerMoved(20.0, 6.0));
}

TEST(ActivityWatch, NoMotionCountsBeforeAnyEnter) {
    const ActivityWatch watch;
    EXPECT_FALSE(watch.pointerMoved(1000.0, 1000.0));
}

TEST(ActivityWatch, PressesEndItReleasesDoNot) {
    EXPECT_TRUE(ActivityWatch::keyEnds(true));
    EXPECT_FALSE(ActivityWatch::keyEnds(false));
    EXPECT_TRUE(ActivityWatch::buttonEnds(true));
    EXPECT_FALSE(ActivityWatch::buttonEnds(false));
}

} // namespace
} // namespace ripple::wayland
