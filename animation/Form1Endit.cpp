#include "animation/Form1.h"

namespace ripple {

void Form1::endit() {
    // Without a display object (its creation failed in the first session)
    // there is no mode to give back; the window still has to go.
    if (dd_) {
        dd_->RestoreDisplayMode();
        dd_->SetCooperativeLevel(window_->handle(), DDSCL_NORMAL);
    }
    window_->unload();
    // The session's loop leaves at its next test. bInit stays set.
    bRunning_ = false;
}

} // namespace ripple
