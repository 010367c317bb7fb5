#include "platform/qt/bitmap/JpegDecoderDamage.h"

namespace ripple::qt {

namespace {

constexpr const char* kJpegCategory = "qt.gui.imageio.jpeg";
// How the decoder words bytes it skipped to reach the end-of-image marker.
constexpr QLatin1StringView kJunkBeforeTheEnd("extraneous bytes before marker 0xd9");

} // namespace

std::string jpegDecoderDamage(const ImageReaderMessages& messages) {
    const QStringList warnings = messages.warningsOf(kJpegCategory);
    if (warnings.isEmpty() || warnings.front().contains(kJunkBeforeTheEnd)) return {};
    return warnings.front().toStdString();
}

} // namespace ripple::qt
