#pragma once

// The frames as a session shows them on a monitor of a given size: the
// display's own sharp scaler, the picture as large as fits with its shape
// kept, centred between black bars.

#include "exporter/FrameSink.h"
#include "exporter/RenderOptions.h"
#include "platform/MemorySurface.h"
#include "platform/qt/display/presenting/FrameScaler.h"

#include <QImage>

namespace ripple::exporter {

class ScreenFrames {
public:
    explicit ScreenFrames(ScreenSize screen);

    // Valid until the next call.
    FramePixels show(const MemorySurface& surface);

private:
    QImage screen_;
    qt::FrameScaler scaler_;
};

} // namespace ripple::exporter
