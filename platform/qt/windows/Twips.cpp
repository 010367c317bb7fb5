#include "platform/qt/windows/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace ripple::qt {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

LogicalDpi screenLogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}

int twipsToPixels(std::int32_t twips, double dotsPerInch) {
    // Layout values are small (a screen is a few thousand pixels), so the
    // result always fits an int; nearbyint rounds ties to even.
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) * dotsPerInch / kTwipsPerInch));
}

QRect twipsToPixels(const TwipRect& place, LogicalDpi dpi) {
    return {twipsToPixels(place.left, dpi.x), twipsToPixels(place.top, dpi.y), twipsToPixels(place.width, dpi.x),
            twipsToPixels(place.height, dpi.y)};
}

} // namespace ripple::qt
