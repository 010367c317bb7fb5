#pragma once

// The frames of a ripple session in the background (the X11 screen saver,
// the layer shell's wallpaper and screen saver): the emulated display's
// front and back buffers at the mode's size, 8 bits a pixel, the ripple over
// the picture shown, and the readout when asked for, made by the frame step
// every host shares. A session says how a frame reaches the screen (flip).
// The ripple's own failure ends the frame after the ripple and is kept for
// the session to end with.

#include "animation/FrameRateReadout.h"
#include "animation/FrameStep.h"
#include "platform/MemorySurface.h"
#include "platform/qt/windows/QtRuntime.h"
#include "ripple/RippleUnit.h"
#include "saver/SaverOptions.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ripple::qt {

class RippleFrames : public FrameHost {
public:
    // Needs the Qt application.
    RippleFrames(saver::SaverMode mode, bool showFrameRate);

    RippleFrames(const RippleFrames&) = delete;
    RippleFrames& operator=(const RippleFrames&) = delete;

    // The ripple starts anew over picture, of the mode's size.
    void show(std::shared_ptr<MemorySurface> picture);
    bool hasPicture() const { return backdrop_ != nullptr; }
    // One frame step; flip() is called when the frame is made.
    FrameOutcome step() { return stepFrame(rippleUnit_, backdrop_, rScreen_, *this); }
    // Why the ripple stopped; empty while it goes on.
    const std::string& rippleFailure() const { return rippleFailure_; }

protected:
    ~RippleFrames() override = default;
    QtRuntime& clock() { return clock_; }
    // The newest frame once flipped, and the one being made.
    const std::shared_ptr<MemorySurface>& front() const { return front_; }
    MemorySurface& back() const { return *back_; }

private:
    bool goesOnAfterRipple() final { return rippleFailure_.empty(); }
    void copyBackdrop(const SurfacePtr& backdrop) final;
    void drawReadout() final;
    void rippleFailed();

    QtRuntime clock_;
    bool showFrameRate_;
    std::shared_ptr<MemorySurface> front_;
    std::shared_ptr<MemorySurface> back_;
    SurfacePtr backdrop_;
    RECT rScreen_;
    RECT rBack_;
    std::int32_t textY_;
    RippleUnit rippleUnit_;
    FrameRateReadout readout_;
    std::string rippleFailure_;
};

} // namespace ripple::qt
