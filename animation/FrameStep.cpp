/*
 * Drives a frame's steps through the host in a fixed order and turns each early exit into a
 * FrameOutcome value; exceptions other than Failure and std::bad_alloc pass through.
 */
#include "animation/FrameStep.h"

#include "platform/Failure.h"

#include <new>

namespace ripple {

namespace {

// The reason kept for the host; without memory for it, the reason is that.
FrameOutcome abandoned(const char* reason) {
    // Copying the reason can itself allocate, and a throw from here would escape stepFrame, whose
    // handlers are already running.
    try {
        return {FrameEnd::Abandoned, reason};
    } catch (const std::bad_alloc&) {
        return {FrameEnd::Abandoned, {}};
    }
}

} // namespace

FrameOutcome stepFrame(RippleUnit& ripple, SurfacePtr& backdrop, RECT& rScreen, FrameHost& host) {
    try {
        if (!host.readyForFrame()) return {FrameEnd::NotMade, {}};
        // Read through the reference only now, since readyForFrame may have replaced the surface,
        // as Form1 does after a loss.
        ripple.ProcessMemory(backdrop, rScreen);
        if (!host.goesOnAfterRipple()) return {FrameEnd::EndedByRipple, {}};
        host.copyBackdrop(backdrop);
        host.drawReadout();
        host.flip();
        return {};
    } catch (const Failure& failure) {
        return abandoned(failure.what());
    } catch (const std::bad_alloc&) {
        return abandoned("out of memory");
    }
}

} // namespace ripple
