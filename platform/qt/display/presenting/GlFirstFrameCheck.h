#pragma once

// A frame of our own with four colours, drawn and read back before the
// first real one: a driver that draws nothing, or draws it mirrored or
// with its channels swapped, is found before the user sees it.

#include "platform/MemorySurface.h"
#include "platform/qt/display/presenting/GlFrameRenderer.h"

#include <QSize>

#include <string>

namespace ripple::qt {

class GlFirstFrameCheck {
public:
    GlFirstFrameCheck();

    // Draws the check frame with renderer into the current framebuffer, of
    // the given size, and reads it back: empty when it came back as drawn
    // (or the framebuffer is too small to tell its blocks apart), otherwise
    // what was read, in one line. planted: taken as read wrong (tests).
    std::string mismatch(GlFrameRenderer& renderer, QSize framebuffer, bool planted) const;

private:
    std::string readBack(GlFrameRenderer& renderer, QSize framebuffer, bool planted) const;

    MemorySurface frame_;
};

} // namespace ripple::qt
