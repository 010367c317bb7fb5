#pragma once

// Two pictures held against each other, as the tests of what a presenter
// shows compare them.

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

namespace ripple::test {

// Equal within `levels` per colour channel, or where and how not.
::testing::AssertionResult nearPictures(const QImage& actual, const QImage& expected, int levels = 1);

// The smallest rectangle that holds every pixel that is not black: the
// picture's extent between a presenter's bars.
QRect inkedArea(const QImage& shot);

} // namespace ripple::test
