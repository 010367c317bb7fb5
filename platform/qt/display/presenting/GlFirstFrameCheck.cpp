#include "platform/qt/display/presenting/GlFirstFrameCheck.h"

#include "platform/DefaultPalette.h"
#include "platform/qt/display/presenting/FrameScaler.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ripple::qt {

namespace {

// The check frame: four palette entries with three different channels each
// where they can, so that a swap of channels or a mirrored axis shows.
constexpr std::uint8_t kCheckTopLeft = 36 * 5 + 6 * 2 + 1;  // 255, 102, 51
constexpr std::uint8_t kCheckTopRight = 36 * 1 + 6 * 4 + 5; // 51, 204, 255
constexpr std::uint8_t kCheckBottomLeft = 6 * 5;            // 0, 255, 0
constexpr std::uint8_t kCheckBottomRight = kPaletteWhite;

bool nearColour(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
           std::abs(qBlue(a) - qBlue(b)) <= 1;
}

std::string hex(QRgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", colour & 0xFFFFFFu);
    return text;
}

} // namespace

GlFirstFrameCheck::GlFirstFrameCheck() : frame_(2, 2, 8) {
    frame_.bits()[0] = kCheckTopLeft;
    frame_.bits()[1] = kCheckTopRight;
    frame_.bits()[frame_.pitch()] = kCheckBottomLeft;
    frame_.bits()[frame_.pitch() + 1] = kCheckBottomRight;
}

std::string GlFirstFrameCheck::mismatch(GlFrameRenderer& renderer, QSize framebuffer, bool planted) const {
    // Fitted inside with bars, whatever fit the frames after it have: the
    // check reads a bar and the picture's top-left quarter.
    const FrameFitMode framesFit = renderer.fitMode();
    renderer.setFitMode(FrameFitMode::Contain);
    const std::string found = readBack(renderer, framebuffer, planted);
    renderer.setFitMode(framesFit);
    return found;
}

std::string GlFirstFrameCheck::readBack(GlFrameRenderer& renderer, QSize framebuffer, bool planted) const {
    renderer.draw(frame_, framebuffer);
    const FrameFit fit = renderer.fit();
    if (fit.width < 8 || fit.height < 8) return {}; // too small a screen to tell blocks apart
    const QRgb picture = renderer.readPixel(fit.x + fit.width / 4, fit.y + fit.height / 4);
    QRgb bar = 0xFF000000u;
    if (fit.x > 0) bar = renderer.readPixel(fit.x / 2, framebuffer.height() / 2);
    else if (fit.y > 0) bar = renderer.readPixel(framebuffer.width() / 2, fit.y / 2);
    const QRgb expected = paletteWords()[kCheckTopLeft];
    if (!planted && nearColour(picture, expected) && nearColour(bar, 0xFF000000u)) return {};
    return "the first frame read back " + hex(picture) + " in the picture and " + hex(bar) + " in a bar instead of " +
           hex(expected) + " and 000000";
}

} // namespace ripple::qt
