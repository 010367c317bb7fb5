#pragma once

// The flip of every host of a session, the program's full-screen window and
// the screen saver's window alike: wait for the refresh unless the
// presenter's own swap paces the flips, exchange the two pages, show the new
// front buffer, and tell the refresh that a frame went out.

#include "platform/MemorySurface.h"
#include "platform/qt/display/pacing/RefreshSource.h"
#include "platform/qt/display/presenting/FramePresenter.h"

#include <memory>

namespace ripple::qt {

struct FlipPace {
    // Where flips wait; none: they do not.
    RefreshSource* refresh = nullptr;
    // A refresh of the caller's own (a test's, a virtual one) paces every
    // flip; the screen's paces only those that the presenter's swap does not.
    bool refreshPacesEveryFlip = false;
};

// Waits for the refresh as the pace says, for a flip shown by presenter.
void waitForPace(const FlipPace& pace, const FramePresenter* presenter);

// presenter: where the new front buffer is shown; none: it is shown nowhere.
// wait: false for a flip that does not wait for the refresh.
void pacedFlip(const FlipPace& pace, FramePresenter* presenter, const std::shared_ptr<MemorySurface>& front,
               MemorySurface& back, bool wait = true);

} // namespace ripple::qt
