#include "animation/Form1.h"

#include "animation/SessionEndReport.h"
#include "platform/Failure.h"

namespace ripple {

void Form1::Init(std::int32_t& ScreenWidth, std::int32_t& ScreenHeight, std::int32_t& ScreenBPP) {
    // Before anything that could end the session: a height this far out of
    // range fails to the caller with the display untouched.
    TextY_ = checked::toShort(checked::sub32(ScreenHeight, 20));

    try {
        if (!dx_) dx_ = runtime_->createDirectX7();
        dd_ = dx_->DirectDrawCreate("");
        dd_->SetCooperativeLevel(window_->handle(), kFullScreenExclusiveLevel);
        dd_->SetDisplayMode(ScreenWidth, ScreenHeight, ScreenBPP, 0, 0);
        window_->show();

        ddsdPrimary_ = DDSURFACEDESC2{};
        ddsdPrimary_.flags = kPrimaryDescFlags;
        ddsdPrimary_.caps = kPrimaryCaps;
        ddsdPrimary_.backBufferCount = 1;
        ddsPrimary_ = dd_->CreateSurface(ddsdPrimary_);
        ddsBack_ = ddsPrimary_->GetAttachedSurface(DDSCAPS_BACKBUFFER);
        ddsBack_->GetSurfaceDesc(ddsdBack_);
        ddsBack_->SetFontTransparency(true);
        ddsBack_->SetForeColor(kWhite);

        InitSurfaces();

        rScreen_ = RECT{0, 0, ScreenWidth, ScreenHeight};
        float frequency = 0.3f;
        ripple_.InitWave(frequency, ddsBackdrop_, rScreen_);

        bInit_ = true;
        bRunning_ = true;
    } catch (const Failure& f) {
        reportSessionEnd(f.what());
        endit();
        return;
    }

    // blt consumes its own failures and a handler's failure never comes back
    // out of the pump, so only the end of the session leaves this loop.
    while (bRunning_) {
        blt();
        runtime_->pumpEvents();
    }
    // The session has ended already; this gives the same end once more.
    endit();
}

void Form1::InitSurfaces() {
    ddsBackdrop_.reset();
    ddsdBackdrop_ = DDSURFACEDESC2{};
    ddsdBackdrop_.flags = kFileSurfaceFlags;
    ddsdBackdrop_.caps = DDSCAPS_SYSTEMMEMORY;
    ddsdBackdrop_.width = ddsdBack_.width;
    ddsdBackdrop_.height = ddsdBack_.height;
    ddsBackdrop_ = session().CreateSurfaceFromFile(picturePath(runtime_->programDirectory()), ddsdBackdrop_);
}

} // namespace ripple
