/*
 * Picks what paces flips: the compositor's frame callbacks where the window can have them,
 * otherwise a virtual refresh.
 */
#include "platform/qt/display/pacing/ScreenRefresh.h"

#include "platform/qt/display/pacing/CompositorRefresh.h"
#include "platform/qt/display/pacing/VirtualRefresh.h"
#include "platform/qt/display/pacing/WaylandFrameCallbacks.h"

namespace ripple::qt {

std::shared_ptr<RefreshSource> screenRefresh(double reportedHz, QWidget* window) {
    // The reported rate is needed here too, for the callback's deadline and the fallback ticks.
    if (std::unique_ptr<WaylandFrameCallbacks> callbacks = WaylandFrameCallbacks::create(window))
        return std::make_shared<CompositorRefresh>(std::move(callbacks), reportedHz);
    return std::make_shared<VirtualRefresh>(reportedHz);
}

} // namespace ripple::qt
