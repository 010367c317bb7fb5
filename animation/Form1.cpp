#include "animation/Form1.h"

#include "animation/PictureChoice.h"
#include "animation/SessionEndReport.h"
#include "platform/Failure.h"

#include <new>
#include <string_view>
#include <utility>

namespace ripple {

namespace {

constexpr std::string_view kSurfaceMissing = "frame step: a surface of the session is missing";

} // namespace

Form1::Form1(std::shared_ptr<Runtime> runtime, PictureSource picture)
    : runtime_(std::move(runtime)), picture_(std::move(picture)), state_([this] { endSessionAfterFrameFailure(); }) {
    WindowEvents events;
    events.click = [this] { Form_Click(); };
    events.paint = [this] { Form_Paint(); };
    window_ = runtime_->createWindow(layout(), std::move(events));
}

WindowDesign Form1::layout() {
    WindowDesign design;
    design.name = "Form1";
    design.caption = "DD Animation";
    design.border = BorderStyle::None;
    design.positionTwips = std::pair{2355, 1620};
    design.clientWidthTwips = 7065;
    design.clientHeightTwips = 5625;
    return design;
}

std::string Form1::picturePath(const std::string& programDirectory) { return packagedPicture(programDirectory); }

void Form1::Init(std::int32_t& ScreenWidth, std::int32_t& ScreenHeight, std::int32_t& ScreenBPP) {
    // Before anything that could end the session: a height this far out of
    // range fails to the caller with the display untouched.
    state_.TextY = checked::toShort(checked::sub32(ScreenHeight, 20));

    // GO! with no row selected passes the mode table's entry 0, all zero;
    // the display refuses it as designed, and the user is told what to do.
    const bool noModeChosen = ScreenWidth == 0 && ScreenHeight == 0 && ScreenBPP == 0;
    bool settingMode = false;
    try {
        if (!state_.dx) state_.dx = runtime_->createDirectX7();
        state_.dd = state_.dx->DirectDrawCreate("");
        state_.dd->SetCooperativeLevel(window_->handle(), kFullScreenExclusiveLevel);
        settingMode = true;
        state_.dd->SetDisplayMode(ScreenWidth, ScreenHeight, ScreenBPP, 0, 0);
        settingMode = false;
        window_->show();

        state_.ddsdPrimary = DDSURFACEDESC2{};
        state_.ddsdPrimary.flags = kPrimaryDescFlags;
        state_.ddsdPrimary.caps = kPrimaryCaps;
        state_.ddsdPrimary.backBufferCount = 1;
        state_.ddsPrimary = state_.dd->CreateSurface(state_.ddsdPrimary);
        state_.ddsBack = state_.ddsPrimary->GetAttachedSurface(DDSCAPS_BACKBUFFER);
        state_.ddsBack->GetSurfaceDesc(state_.ddsdBack);
        state_.ddsBack->SetFontTransparency(true);
        state_.ddsBack->SetForeColor(kWhite);

        InitSurfaces();

        state_.rScreen = RECT{0, 0, ScreenWidth, ScreenHeight};
        float frequency = 0.3f;
        state_.rippleUnit.InitWave(frequency, state_.ddsBackdrop, state_.rScreen);

        state_.bInit = true;
        state_.bRunning = true;
    } catch (const Failure&) {
        if (settingMode && noModeChosen) {
            reportNoModeChosen(*runtime_);
            endit();
        } else {
            endSessionAfterStartFailure();
        }
        return;
    } catch (const std::bad_alloc&) {
        // A picture or a mode too large for the memory there is ends this
        // session like any other failure; the program goes on.
        endSessionAfterStartFailure();
        return;
    }

    mainLoop();
}

void Form1::InitSurfaces() {
    state_.ddsBackdrop.reset();
    state_.ddsdBackdrop = DDSURFACEDESC2{};
    state_.ddsdBackdrop.flags = kFileSurfaceFlags;
    state_.ddsdBackdrop.caps = DDSCAPS_SYSTEMMEMORY;
    state_.ddsdBackdrop.width = state_.ddsdBack.width;
    state_.ddsdBackdrop.height = state_.ddsdBack.height;
    const std::string picture = picture_ ? picture_() : picturePath(runtime_->programDirectory());
    state_.ddsBackdrop = dd().CreateSurfaceFromFile(picture, state_.ddsdBackdrop);
}

void Form1::mainLoop() {
    // blt consumes its own failures and a handler's failure never comes back
    // out of the pump, so only the end of the session leaves this loop.
    while (state_.bRunning) {
        blt();
        runtime_->pumpEvents();
    }
    // The session has ended already; this gives the same end once more.
    endit();
}

void Form1::blt() {
    // A failed step abandons the rest of this frame, silently; the next step
    // starts afresh.
    stepFrame(state_.rippleUnit, state_.ddsBackdrop, state_.rScreen, *this);
}

bool Form1::readyForFrame() {
    if (!state_.bInit) return false;

    // Shared with the frame steps that paint events start inside our pump
    // passes; each pass of our own wait sets it again.
    state_.bLost = false;
    while (!ExModeActive()) {
        runtime_->pumpEvents();
        state_.bLost = true;
    }
    runtime_->pumpEvents();
    if (state_.bLost) {
        state_.bLost = false;
        dd().RestoreAllSurfaces();
        InitSurfaces();
    }
    return true;
}

void Form1::copyBackdrop(const SurfacePtr& backdrop) {
    state_.rBack.Bottom = state_.ddsdBack.height;
    state_.rBack.Right = state_.ddsdBack.width;
    // The status is of no use here.
    require(state_.ddsBack, kSurfaceMissing).BltFast(0, 0, backdrop, state_.rBack, DDBLTFAST_WAIT);
}

void Form1::drawReadout() {
    const std::string_view text = state_.readout.Update(*runtime_);
    require(state_.ddsBack, kSurfaceMissing).DrawText(10, state_.TextY, text, false);
}

void Form1::flip() { require(state_.ddsPrimary, kSurfaceMissing).Flip(nullptr, DDFLIP_WAIT); }

bool Form1::ExModeActive() { return dd().TestCooperativeLevel() == DD_OK; }

void Form1::Form_Paint() { blt(); }

void Form1::Form_Click() { endit(); }

void Form1::endit() {
    // Without a display object (its creation failed in the first session)
    // there is no mode to give back; the window still has to go.
    if (state_.dd) {
        state_.dd->RestoreDisplayMode();
        state_.dd->SetCooperativeLevel(window_->handle(), DDSCL_NORMAL);
    }
    window_->unload();
    // The session's loop leaves at its next test. bInit stays set.
    state_.bRunning = false;
}

void Form1::endSessionAfterStartFailure() {
    // Inside Init's failure path: the failure being handled is reported first,
    // then the session is taken down.
    reportCurrentFailure(*runtime_, SessionStage::Starting);
    endit();
}

void Form1::endSessionAfterFrameFailure() {
    // Runs inside the ripple unit's failure path, so the failure that ends the
    // session is the one being handled. It is reported only once endit has
    // ended the session: when endit fails the session goes on.
    endit();
    reportCurrentFailure(*runtime_, SessionStage::Running);
}

DirectDraw7& Form1::dd() const { return require(state_.dd, "no display object has been created yet"); }

} // namespace ripple
