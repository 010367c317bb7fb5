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

#include "platform/MemorySurface.h"
#include "platform/qt/saver/DesktopGrab.h"
#include "platform/qt/saver/HostWindow.h"
#include "platform/qt/saver/HostedScreen.h"
#include "platform/qt/saver/PictureRotation.h"
#include "platform/qt/saver/RippleFrames.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ripple::qt {

// The session's frames are made by the frame step every host shares.
class SaverSession : private RippleFrames {
public:
    SaverSession(HostWindow& host, SaverSettings settings);
    ~SaverSession() override;

    // Frame steps with the events between them, until the host goes or end()
    // is called. Returns why the session stopped short, empty when it just ended.
    std::string run();
    void end() { running_ = false; }

private:
    void frame();
    void flip() override;
    // The next picture of the rotation, a grab of the desktop started on
    // the way when that is a source.
    void changePicture();
    void startGrab();
    // The desktop's picture shown once the grab has it; a failed grab said.
    void takeGrabbedPicture();

    HostWindow& host_;
    PictureRotation pictures_;
    const saver::SaverOptions& options_; // the rotation's
    HostedScreen screen_;
    std::unique_ptr<DesktopGrab> grab_; // the one under way
    bool running_ = false;
    std::string failure_;
};

} // namespace ripple::qt
