#pragma once

// The animation window: one full-screen session at a time in the display
// mode it is given, the main loop that runs it, the frame step, and the end of
// the session. The window's state (session objects, flags, the ripple unit and
// the readout) lives as long as this object; unloading the window only takes
// the on-screen window down.

#include "animation/FrameRateReadout.h"
#include "platform/Checked.h"
#include "platform/DirectDraw.h"
#include "platform/Runtime.h"
#include "ripple/RippleUnit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ripple {

class Form1 {
public:
    using Short = checked::Short;

    explicit Form1(std::shared_ptr<Runtime> runtime);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    static WindowSpec layout();
    // The picture file: backdrop.bmp in the program's directory.
    static std::string picturePath(const std::string& programDirectory);

    // Starts a session in that mode and runs its loop until the session ends.
    // A failure while building the session ends it at once (one line on
    // stderr) and Init returns; the arguments are not written.
    void Init(std::int32_t& ScreenWidth, std::int32_t& ScreenHeight, std::int32_t& ScreenBPP);
    // (Re)loads the picture into a new backdrop surface. No failure path.
    void InitSurfaces();
    // One frame step. Its failures abandon the rest of the frame, silently.
    void blt();
    // True when exclusive mode is usable now. No failure path.
    bool ExModeActive();
    // Ends the session: the desktop's mode back, the normal level, the window down.
    void endit();

    // Handlers of the window's events.
    void Form_Click() { endit(); }
    void Form_Paint() { blt(); }

    // State, for the options window and for tests.
    Window& window() { return *window_; }
    bool bInit() const { return bInit_; }
    bool bRunning() const { return bRunning_; }
    bool bLost() const { return bLost_; }
    Short TextY() const { return TextY_; }
    Short FrameCount() const { return readout_.FrameCount(); }
    float LastTime() const { return readout_.LastTime(); }
    float FPS() const { return readout_.FPS(); }
    const RECT& rScreen() const { return rScreen_; }
    const RECT& rBack() const { return rBack_; }
    const DDSURFACEDESC2& ddsdBack() const { return ddsdBack_; }
    const DDSURFACEDESC2& ddsdBackdrop() const { return ddsdBackdrop_; }
    const std::shared_ptr<DirectDraw7>& dd() const { return dd_; }
    const SurfacePtr& ddsPrimary() const { return ddsPrimary_; }
    const SurfacePtr& ddsBack() const { return ddsBack_; }
    const SurfacePtr& ddsBackdrop() const { return ddsBackdrop_; }
    RippleUnit& rippleUnit() { return ripple_; }
    const RippleUnit& rippleUnit() const { return ripple_; }

private:
    // The ripple unit ends the session from its failure path.
    void endSessionAfterFrameFailure();
    DirectDraw7& session() const;

    std::shared_ptr<Runtime> runtime_;
    std::shared_ptr<Window> window_;

    std::shared_ptr<DirectX7> dx_;
    std::shared_ptr<DirectDraw7> dd_;
    SurfacePtr ddsPrimary_;
    SurfacePtr ddsBack_;
    SurfacePtr ddsBackdrop_;
    DDSURFACEDESC2 ddsdPrimary_;
    DDSURFACEDESC2 ddsdBack_;
    DDSURFACEDESC2 ddsdBackdrop_;
    RECT rScreen_;
    RECT rBack_;
    bool bInit_ = false;
    bool bRunning_ = false;
    bool bLost_ = false;
    Short TextY_ = 0;

    RippleUnit ripple_;
    FrameRateReadout readout_;
};

} // namespace ripple
