#pragma once

// One frame of a ripple session, the same under every host (the program's
// full-screen window, the screen saver's window, the exporter's file): the
// ripple over the backdrop, the backdrop copied into the back buffer, the
// readout drawn over it, the flip. Each host says how the last three are
// done; the order, and what a failure does, are the same for all of them.

#include "platform/DirectDraw.h"
#include "platform/Rect.h"
#include "ripple/RippleUnit.h"

#include <string>

namespace ripple {

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // Before the ripple: false when there is no frame to make now. It may
    // wait for the screen, and fail like any later step.
    virtual bool readyForFrame() { return true; }
    // After the ripple: false when the ripple's failure path has ended the
    // session and this host makes nothing more of the frame.
    virtual bool goesOnAfterRipple() { return true; }
    virtual void copyBackdrop(const SurfacePtr& backdrop) = 0;
    virtual void drawReadout() = 0;
    virtual void flip() = 0;
};

enum class FrameEnd {
    Flipped,       // every step was done
    NotMade,       // the host was not ready for a frame
    EndedByRipple, // the ripple ended the session and the host went no further
    Abandoned,     // a step failed; the rest of the frame was not done
};

struct FrameOutcome {
    FrameEnd end = FrameEnd::Flipped;
    // Why the frame was abandoned; empty otherwise.
    std::string failure;
};

// One frame step. A Failure, or running out of memory, in any step abandons
// the rest of the frame and the next step starts afresh; only the ripple's
// own failure path ends a session. Any other exception is not a frame's to
// handle and goes on to the caller.
FrameOutcome stepFrame(RippleUnit& ripple, SurfacePtr& backdrop, RECT& rScreen, FrameHost& host);

} // namespace ripple
