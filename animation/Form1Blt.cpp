#include "animation/Form1.h"

#include "platform/Failure.h"

namespace ripple {

namespace {

DirectDrawSurface7& use(const SurfacePtr& surface) {
    if (!surface) throw Failure("frame step: a surface of the session is missing");
    return *surface;
}

} // namespace

bool Form1::ExModeActive() { return session().TestCooperativeLevel() == DD_OK; }

void Form1::blt() {
    try {
        if (!bInit_) return;

        // Shared with the frame steps that paint events start inside our
        // pump passes; each pass of our own wait sets it again.
        bLost_ = false;
        while (!ExModeActive()) {
            runtime_->pumpEvents();
            bLost_ = true;
        }
        runtime_->pumpEvents();
        if (bLost_) {
            bLost_ = false;
            session().RestoreAllSurfaces();
            InitSurfaces();
        }

        ripple_.ProcessMemory(ddsBackdrop_, rScreen_);

        rBack_.Bottom = ddsdBack_.height;
        rBack_.Right = ddsdBack_.width;
        DirectDrawSurface7& back = use(ddsBack_);
        back.BltFast(0, 0, ddsBackdrop_, rBack_, DDBLTFAST_WAIT); // the status is of no use here

        const std::string_view text = readout_.Update(*runtime_);
        back.DrawText(10, TextY_, text, false);
        use(ddsPrimary_).Flip(nullptr, DDFLIP_WAIT);
    } catch (const Failure&) {
        // The rest of this frame is abandoned; the next step starts afresh.
    }
}

} // namespace ripple
