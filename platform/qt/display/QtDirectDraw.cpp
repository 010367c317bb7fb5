/*
 * Carries out the DirectDraw calls against one shared screen device, keeping the cooperative
 * level, window, display mode and weak links to the two pages of the flipping chain. A program
 * takes the exclusive level first, then sets a mode, then creates the primary surface; each step
 * throws Failure if the one before it is missing. When the screen is lost, the chain is marked
 * lost and stays so until RestoreAllSurfaces or a new CreateSurface. Calls the display cannot
 * honour exactly are refused with a message instead of being approximated.
 */
#include "platform/qt/display/QtDirectDraw.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/qt/bitmap/BitmapLoader.h"
#include "platform/qt/windows/WindowRegistry.h"

#include <string>

namespace ripple::qt {

std::shared_ptr<DirectDraw7> QtDirectX7::DirectDrawCreate(const std::string& guid) {
    if (!guid.empty())
        throw Failure("DirectDrawCreate: there is no display device \"" + guid + "\"; \"\" is the display");
    // Shared ownership is required here, because CreateSurface calls shared_from_this.
    return std::make_shared<QtDirectDraw>(device_);
}

QtDirectDraw::QtDirectDraw(std::shared_ptr<ScreenDevice> device) : device_(std::move(device)) {}

QtDirectDraw::~QtDirectDraw() {
    // Releasing the object that holds the screen gives the desktop back.
    device_->releaseScreen(*this);
    // Needed as well as the release, which tells this object of a loss only if it held the screen;
    // surfaces the caller still keeps must be marked lost either way.
    loseChain();
}

// The window and flags are checked before anything is stored, so a refused call leaves the
// previous level and window in force.
void QtDirectDraw::SetCooperativeLevel(WindowHandle window, std::int32_t flags) {
    QWidget* widget = widgetFor(window);
    if (widget == nullptr)
        throw Failure("SetCooperativeLevel: window handle " + decimal(window) + " is not a window of this program");
    if (flags == DDSCL_NORMAL) {
        device_->releaseScreen(*this);
    } else if (flags == kFullScreenExclusiveLevel) {
        // A child widget cannot fill the screen by itself, so only a top-level window is accepted.
        if (!widget->isWindow())
            throw Failure("SetCooperativeLevel: window handle " + decimal(window) + " is not a top-level window");
        device_->takeScreen(*this, widget);
    } else {
        throw Failure("SetCooperativeLevel: flags " + decimal(flags) +
                      " are not supported; 8 (normal) and 81 (full-screen exclusive) are");
    }
    // Stored only after the device has been told, so during the calls above exclusive() still
    // answers for the old level.
    level_ = flags;
    window_ = window;
}

void QtDirectDraw::SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                                  std::int32_t refreshRate, std::int32_t flags) {
    const DisplayMode mode{width, height, bitsPerPixel};
    if (!exclusive())
        throw Failure("SetDisplayMode: " + describe(mode) + " needs the full-screen exclusive cooperative level");
    if (refreshRate != 0)
        throw Failure("SetDisplayMode: refresh rate " + decimal(refreshRate) +
                      " Hz is not offered; 0 gives the default");
    if (flags != 0) throw Failure("SetDisplayMode: flags " + decimal(flags) + " are not supported");
    if (!isDisplayMode(mode)) throw Failure("SetDisplayMode: " + describe(mode) + " is not a mode of this display");
    if (!device_->holdsScreen(*this)) {
        // The desktop was given back (RestoreDisplayMode); the window takes
        // the screen again.
        QWidget* widget = widgetFor(window_);
        if (widget == nullptr) throw Failure("SetDisplayMode: the exclusive window no longer exists");
        device_->takeScreen(*this, widget);
    }
    // Going from 640x480x8 to 800x600x16 loses the chain, while setting 640x480x8 again keeps it
    // usable.
    if (mode_ && *mode_ != mode) loseChain(); // made for the old mode
    mode_ = mode;
}

SurfacePtr QtDirectDraw::CreateSurface(DDSURFACEDESC2& desc) {
    if (!exclusive())
        throw Failure("CreateSurface: the primary surface needs the full-screen exclusive cooperative level");
    if (!mode_) throw Failure("CreateSurface: no display mode has been set");
    // The flags must match exactly, not just contain the needed bits: 33 is 1 (caps) + 32
    // (back-buffer count), so one extra bit is refused.
    if (desc.flags != kPrimaryDescFlags)
        throw Failure("CreateSurface: description flags " + decimal(desc.flags) +
                      " are not supported; the primary surface takes 33 (caps and back-buffer count)");
    if (desc.caps != kPrimaryCaps)
        throw Failure("CreateSurface: caps " + decimal(desc.caps) +
                      " are not supported; the primary surface takes 536 (primary surface, flip, complex)");
    if (desc.backBufferCount != 1)
        throw Failure("CreateSurface: " + decimal(desc.backBufferCount) + " back buffers are not supported; 1 is");
    if (!device_->screenUsable(*this)) throw Failure("CreateSurface: exclusive mode is lost");
    // Done after all the checks, so a refused request leaves the existing chain untouched.
    loseChain(); // a device has one primary surface
    auto [primary, back] = FlipChainSurface::makeChain(mode_->width, mode_->height, mode_->bitsPerPixel, device_,
                                                       std::weak_ptr<const ScreenHolder>(shared_from_this()));
    // Held weakly, so this object does not prolong the life of the pages; later uses lock the
    // pointers and skip a page that is gone.
    primary_ = primary;
    back_ = back;
    device_->show(*this, primary);
    return primary;
}

SurfacePtr QtDirectDraw::CreateSurfaceFromFile(const std::string& path, DDSURFACEDESC2& desc) {
    if (desc.flags != kFileSurfaceFlags)
        throw Failure("CreateSurfaceFromFile: description flags " + decimal(desc.flags) +
                      " are not supported; 7 (caps, height, width) is");
    if (desc.caps != DDSCAPS_SYSTEMMEMORY)
        throw Failure("CreateSurfaceFromFile: caps " + decimal(desc.caps) +
                      " are not supported; 2048 (system memory) is");
    // In the display's format: the mode's depth, or the desktop's (32 bits).
    return loadBitmapSurface(path, desc.width, desc.height, mode_ ? mode_->bitsPerPixel : 32);
}

std::shared_ptr<DirectDrawEnumModes> QtDirectDraw::GetDisplayModesEnum(std::int32_t, DDSURFACEDESC2&) {
    // Every mode, whatever the filter: the caller picks.
    return newDisplayModeList();
}

std::int32_t QtDirectDraw::TestCooperativeLevel() {
    // Below the exclusive level there is nothing to lose, so the device is not even asked.
    if (!exclusive() || device_->screenUsable(*this)) return DD_OK;
    // A caller waiting for exclusive mode asks again and again; one refresh
    // per answer keeps that loop from taking a whole core while the user is
    // elsewhere.
    device_->waitForRefresh();
    return kStatusNotExclusive;
}

void QtDirectDraw::RestoreAllSurfaces() {
    if (exclusive() && !device_->screenUsable(*this))
        throw Failure("RestoreAllSurfaces: exclusive mode is lost; TestCooperativeLevel reports when it is back");
    for (const auto& weak : {primary_, back_}) {
        const std::shared_ptr<FlipChainSurface> s = weak.lock();
        if (s == nullptr || !s->isLost()) continue;
        // A chain made at 640x480x8 cannot come back once the mode is 800x600x16; the caller must
        // create a new one.
        if (mode_ &&
            (s->width() != mode_->width || s->height() != mode_->height || s->bitsPerPixel() != mode_->bitsPerPixel))
            throw Failure("RestoreAllSurfaces: the flipping surfaces were made for another display mode");
        s->restore(); // with their contents cleared
    }
}

// The level and window are kept, so a later SetDisplayMode can take the screen again without
// another SetCooperativeLevel. Until then CreateSurface fails for want of a mode.
void QtDirectDraw::RestoreDisplayMode() {
    mode_.reset();
    device_->releaseScreen(*this);
}

void QtDirectDraw::screenLost() noexcept { loseChain(); }

// Can run repeatedly, as on destruction, where releaseScreen may already have led here: pages
// already lost or destroyed are skipped.
void QtDirectDraw::loseChain() noexcept {
    for (const auto& weak : {primary_, back_})
        if (const std::shared_ptr<FlipChainSurface> s = weak.lock(); s != nullptr && !s->isLost()) s->markLost();
}

} // namespace ripple::qt
