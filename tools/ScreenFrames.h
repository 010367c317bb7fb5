#pragma once

// The frames as a session shows them on a monitor of a given size: the
// display's own sharp scaler, the picture as large as fits with its shape
// kept, centred between black bars.

#include "platform/MemorySurface.h"
#include "platform/qt/display/presenting/FrameScaler.h"
#include "tools/FrameSink.h"
#include "tools/RenderOptions.h"

#include <QImage>

namespace ripple::tools {

class ScreenFrames {
public:
    explicit ScreenFrames(ScreenSize screen);

    // Valid until the next call.
    FramePixels show(const MemorySurface& surface);

private:
    QImage screen_;
    qt::FrameScaler scaler_;
};

} // namespace ripple::tools
