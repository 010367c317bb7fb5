/*
 * Picks what paces the flips: compositor frame callbacks when create yields them for the window,
 * otherwise a virtual refresh at the reported rate, which both sources receive.
 */
#include "platform/qt/display/ScreenRefresh.h"

#include "platform/qt/display/CompositorRefresh.h"
#include "platform/qt/display/VirtualRefresh.h"
#include "platform/qt/display/WaylandFrameCallbacks.h"

namespace ripple::qt {

std::shared_ptr<RefreshSource> screenRefresh(double reportedHz, QWidget* window) {
    if (std::unique_ptr<WaylandFrameCallbacks> callbacks = WaylandFrameCallbacks::create(window))
        return std::make_shared<CompositorRefresh>(std::move(callbacks), reportedHz);
    return std::make_shared<VirtualRefresh>(reportedHz);
}

} // namespace ripple::qt
