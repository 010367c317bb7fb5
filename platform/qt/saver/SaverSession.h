#pragma once

// The ripple as a screen saver: a session's frame step (the ripple over the
// backdrop, the copy to the back buffer, the readout when asked for, the
// flip) in the host window, until the host window goes or the session is
// ended. Every --duration seconds a new picture comes from the sources the
// user's preferences and the command line give; one that cannot be used is
// skipped for the next source with one line on stderr (the daemon's log),
// and when none can, the picture shown stays. The screen is never left dead:
// a grab of the desktop runs beside the frames, the next source's picture
// showing until the desktop's takes over.

#include "animation/FrameRateReadout.h"
#include "animation/FrameStep.h"
#include "platform/MemorySurface.h"
#include "platform/qt/saver/DesktopGrab.h"
#include "platform/qt/saver/HostWindow.h"
#include "platform/qt/saver/HostedScreen.h"
#include "platform/qt/saver/PictureRotation.h"
#include "platform/qt/windows/QtRuntime.h"
#include "ripple/RippleUnit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ripple::qt {

// The session's frames are made by the frame step every host shares.
class SaverSession : private FrameHost {
public:
    SaverSession(HostWindow& host, SaverSettings settings);
    ~SaverSession();

    SaverSession(const SaverSession&) = delete;
    SaverSession& operator=(const SaverSession&) = delete;

    // Frame steps with the events between them, until the host goes or end()
    // is called. Returns why the session stopped short, empty when it just ended.
    std::string run();
    void end() { running_ = false; }

private:
    void frame();
    // The frame step's parts here; after a ripple that ended the session,
    // nothing more of the frame is made.
    bool goesOnAfterRipple() override { return running_; }
    void copyBackdrop(const SurfacePtr& backdrop) override;
    void drawReadout() override;
    void flip() override;
    // The next picture of the rotation, a grab of the desktop started on
    // the way when that is a source.
    void changePicture();
    void show(std::shared_ptr<MemorySurface> picture);
    void startGrab();
    // The desktop's picture shown once the grab has it; a failed grab said.
    void takeGrabbedPicture();
    void rippleFailed();

    HostWindow& host_;
    PictureRotation pictures_;
    const saver::SaverOptions& options_; // the rotation's
    QtRuntime clock_;
    HostedScreen screen_;
    std::shared_ptr<MemorySurface> front_;
    std::shared_ptr<MemorySurface> back_;
    SurfacePtr backdrop_;
    RECT rScreen_;
    RECT rBack_;
    std::int32_t textY_;
    RippleUnit rippleUnit_;
    FrameRateReadout readout_;
    std::unique_ptr<DesktopGrab> grab_; // the one under way
    bool running_ = false;
    std::string failure_;
};

} // namespace ripple::qt
