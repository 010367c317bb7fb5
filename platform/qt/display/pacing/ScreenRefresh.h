#pragma once

// The pace of the screen a window covers. Qt's raster windows offer no
// vertical-blank signal. On Wayland the compositor says when it wants each
// frame, and flips follow that; elsewhere (X11, offscreen) a steady virtual
// refresh at the rate the screen reports paces them.

#include "platform/qt/display/pacing/RefreshSource.h"

#include <QWidget>

#include <memory>

namespace ripple::qt {

// window: the full-screen window whose frames are paced; null for the
// virtual refresh alone.
std::shared_ptr<RefreshSource> screenRefresh(double reportedHz, QWidget* window);

} // namespace ripple::qt
