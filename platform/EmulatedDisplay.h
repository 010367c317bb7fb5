#pragma once

// The emulated display as the run-time services see it: where the program's
// root objects come from, and what gives the desktop back when the program
// ends. The device itself (modes, the exclusive window, pacing, presenting)
// stands above the window services that hold it: it is made on Qt by
// createEmulatedDisplay (platform/qt/display/CreateEmulatedDisplay.h).

#include "platform/DirectDraw.h"

#include <memory>

namespace ripple {

class EmulatedDisplay {
public:
    virtual ~EmulatedDisplay() = default;

    // A new root object of this device.
    virtual std::shared_ptr<DirectX7> newDirectX7() = 0;
    // Gives the desktop back as it was: leaves full screen, hides the
    // exclusive window. Safe to call at any time, also twice.
    virtual void restoreDesktop() noexcept = 0;
};

} // namespace ripple
