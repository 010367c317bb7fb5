#pragma once

// Layouts are designed in twips, 1/1440 inch; on screen they become pixels at
// the screen's logical resolution (15 twips a pixel at 96 dots per inch).

#include "platform/Runtime.h"

#include <QRect>

#include <cstdint>

namespace ripple::qt {

struct LogicalDpi {
    double x = 96.0;
    double y = 96.0;
};

// The logical resolution of the primary screen; 96 by 96 when there is none.
LogicalDpi screenLogicalDpi();

// twips * dotsPerInch / 1440, rounded to the nearest pixel, ties to even.
int twipsToPixels(std::int32_t twips, double dotsPerInch);

QRect twipsToPixels(const TwipRect& place, LogicalDpi dpi);

} // namespace ripple::qt
