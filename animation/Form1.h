#pragma once

// The animation window: one full-screen session at a time in the display
// mode it is given, the main loop that runs it, the frame step, and the end of
// the session. The window's state lives as long as this object; unloading the
// window only takes the on-screen window down.

#include "animation/FrameRateReadout.h"
#include "animation/FrameStep.h"
#include "platform/Checked.h"
#include "platform/DirectDraw.h"
#include "platform/Runtime.h"
#include "ripple/RippleUnit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace ripple {

// A session's frames are made by the frame step every host shares; the
// window is its host, and says how each part of a frame is done here.
class Form1 : private FrameHost {
public:
    using Short = checked::Short;

    // Every variable of the window, in one record so that a session's
    // procedures and the tests see the same names.
    struct State {
        // The ripple unit ends the session through endit from its failure path.
        explicit State(std::function<void()> endit) : rippleUnit(std::move(endit)) {}

        std::shared_ptr<DirectX7> dx;
        std::shared_ptr<DirectDraw7> dd;
        SurfacePtr ddsPrimary;
        SurfacePtr ddsBack;
        SurfacePtr ddsBackdrop;
        DDSURFACEDESC2 ddsdPrimary;
        DDSURFACEDESC2 ddsdBack;
        DDSURFACEDESC2 ddsdBackdrop;
        RECT rScreen;
        RECT rBack;
        bool bInit = false;
        bool bRunning = false;
        bool bLost = false;
        Short TextY = 0;

        RippleUnit rippleUnit;
        FrameRateReadout readout;
    };

    // Gives the picture file of a session, asked at every session start.
    using PictureSource = std::function<std::string()>;

    // Without a picture source, sessions show the packaged picture.
    explicit Form1(std::shared_ptr<Runtime> runtime, PictureSource picture = {});
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    static WindowDesign layout();
    // The packaged picture: backdrop.bmp in the program's directory.
    static std::string picturePath(const std::string& programDirectory);

    // Starts a session in that mode and runs its loop until the session ends.
    // A failure while building the session ends it at once (one line on
    // stderr, the user told why) and Init returns; the arguments are not written.
    void Init(std::int32_t& ScreenWidth, std::int32_t& ScreenHeight, std::int32_t& ScreenBPP);
    // (Re)loads the picture into a new backdrop surface. No failure path.
    void InitSurfaces();
    // One frame step. Its failures abandon the rest of the frame, silently.
    void blt();
    // True when exclusive mode is usable now. No failure path.
    bool ExModeActive();
    // Handlers of the window's events.
    void Form_Paint();
    void Form_Click();
    // Ends the session: the desktop's mode back, the normal level, the window down.
    void endit();

    // The on-screen window, for the program and for tests.
    Window& window() { return *window_; }
    // The window's variables, for tests.
    const State& state() const { return state_; }

private:
    // The frame step's parts: waiting until exclusive mode is usable (and
    // restoring the surfaces when it was lost), the backdrop copied into the
    // back buffer, the readout drawn over it, the flip.
    bool readyForFrame() override;
    void copyBackdrop(const SurfacePtr& backdrop) override;
    void drawReadout() override;
    void flip() override;

    // Init's second half: frame steps until the session ends.
    void mainLoop();
    // Init's failure path ends the session it could not start.
    void endSessionAfterStartFailure();
    // The ripple unit ends the session from its failure path.
    void endSessionAfterFrameFailure();
    // The display object; fails when none has been made yet.
    DirectDraw7& dd() const;

    std::shared_ptr<Runtime> runtime_;
    std::shared_ptr<Window> window_;
    PictureSource picture_;
    State state_;
};

} // namespace ripple
