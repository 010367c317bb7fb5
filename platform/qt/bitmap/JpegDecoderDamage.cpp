#include "platform/qt/bitmap/JpegDecoderDamage.h"

#include <algorithm>
#include <array>

namespace ripple::qt {

namespace {

constexpr const char* kJpegCategory = "qt.gui.imageio.jpeg";

constexpr std::array kHarmless{
    // Bytes it skipped to reach the end-of-image marker, by when it has
    // decoded every scan.
    QLatin1StringView("extraneous bytes before marker 0xd9"),
};

} // namespace

std::span<const QLatin1StringView> harmlessJpegWarnings() { return kHarmless; }

std::string jpegDecoderDamage(const ImageReaderMessages& messages) {
    const QStringList warnings = messages.warningsOf(kJpegCategory);
    for (const QString& warning : warnings)
        if (std::none_of(kHarmless.begin(), kHarmless.end(),
                         [&](QLatin1StringView harmless) { return warning.contains(harmless); }))
            return warning.toStdString();
    return {};
}

} // namespace ripple::qt
