#pragma once

// Where the program gets its emulated display device on Qt: the classic
// modes shown full screen on whatever monitor there is, whose own mode is
// never changed. What the device is to the run-time services below it (the
// EmulatedDisplay interface) stands in platform/EmulatedDisplay.h, the
// device itself in DisplayDevice.h.

#include "platform/EmulatedDisplay.h"
#include "platform/qt/display/pacing/RefreshSource.h"

#include <memory>

namespace ripple::qt {

class GlStepFaults;
class KeepAwake;

struct DisplayOptions {
    // false: Flip never waits (soak runs and benchmarks).
    bool paced = true;
    // null: the screen's own pace. On Wayland the compositor's, which says
    // when it wants each frame; elsewhere a steady virtual refresh at the
    // rate the screen reports.
    std::shared_ptr<RefreshSource> refresh;
    // What keeps the screen awake during a session; null: the desktop's own.
    std::shared_ptr<KeepAwake> keepAwake;
    // Steps of OpenGL made to fail as the platform would (tests); null: none.
    std::shared_ptr<const GlStepFaults> glFaults;
};

std::shared_ptr<EmulatedDisplay> createEmulatedDisplay(DisplayOptions options = {});

} // namespace ripple::qt
