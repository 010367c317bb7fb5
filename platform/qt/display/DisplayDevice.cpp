/*
 * Lends the screen to one holder at a time. Taking it sets up an exclusive window, keeps the
 * desktop awake and settles which refresh paces the flips; giving it back ends the window and lets
 * the desktop sleep again. A new taker first ends the earlier hold, whose holder is told of the
 * loss. Frames then go through the window's presenter, for the current holder only.
 */
#include "platform/qt/display/DisplayDevice.h"

#include "platform/Failure.h"
#include "platform/qt/display/QtDirectDraw.h"
#include "platform/qt/display/keepawake/DesktopKeepAwake.h"
#include "platform/qt/display/pacing/ScreenRefresh.h"
#include "platform/qt/display/presenting/PacedFlip.h"
#include "platform/qt/display/screen/DisplayExclusiveWindow.h"

#include <QCoreApplication>

namespace ripple::qt {

std::shared_ptr<EmulatedDisplay> createEmulatedDisplay(DisplayOptions options) {
    return std::make_shared<DisplayDevice>(std::move(options));
}

DisplayDevice::DisplayDevice(DisplayOptions options) : options_(std::move(options)) {
    if (options_.keepAwake == nullptr) options_.keepAwake = DesktopKeepAwake::forThisDesktop();
}

DisplayDevice::~DisplayDevice() { restoreDesktop(); }

// shared_from_this needs the device to be owned by a shared_ptr, as createEmulatedDisplay makes
// it.
std::shared_ptr<DirectX7> DisplayDevice::newDirectX7() { return std::make_shared<QtDirectX7>(shared_from_this()); }

void DisplayDevice::restoreDesktop() noexcept {
    if (holder_ != nullptr) {
        // holder_ is cleared before the call, so a holder that answers with releaseScreen finds
        // nothing held and is not told twice.
        ScreenHolder* lost = holder_;
        holder_ = nullptr;
        lost->screenLost();
    }
    endExclusiveWindow();
}

void DisplayDevice::endExclusiveWindow() noexcept {
    if (exclusiveWindow_ == nullptr) return;
    keepAwake(false);
    // Without the application the widgets may not be touched any more.
    if (QCoreApplication::instance() == nullptr) exclusiveWindow_->abandon();
    exclusiveWindow_.reset();
}

void DisplayDevice::takeScreen(ScreenHolder& holder, QWidget* window) {
    // Taking the screen again with the same window changes nothing. With another window even the
    // same holder goes through restoreDesktop and hears screenLost.
    if (holder_ == &holder && exclusiveWindow_ != nullptr && exclusiveWindow_->window() == window) return;
    restoreDesktop();
    // A refresh of the caller's own paces every flip; the swap may pace
    // only what the virtual refresh would.
    const bool pacedSwaps = options_.paced && options_.refresh == nullptr;
    exclusiveWindow_ = std::make_unique<DisplayExclusiveWindow>(
        window,
        [this](bool active) {
            // Going inactive reports the loss but keeps the window and holder_, so screenUsable
            // can hold again once the window is active.
            keepAwake(active);
            if (!active && holder_ != nullptr) holder_->screenLost();
        },
        pacedSwaps, options_.glFaults);
    // Set only once the window is made: if making it throws, nobody holds the screen.
    holder_ = &holder;
    keepAwake(true);
    if (pacedSwaps) screenRefresh_ = screenRefresh(exclusiveWindow_->screenRefreshRate(), window);
}

void DisplayDevice::keepAwake(bool awake) noexcept {
    if (options_.keepAwake == nullptr) return;
    if (awake) options_.keepAwake->hold();
    else options_.keepAwake->release();
}

void DisplayDevice::releaseScreen(ScreenHolder& holder) noexcept {
    if (holder_ == &holder) restoreDesktop();
}

bool DisplayDevice::holdsScreen(const ScreenHolder& holder) const {
    return holder_ == &holder && exclusiveWindow_ != nullptr && exclusiveWindow_->window() != nullptr;
}

// Stricter than holdsScreen: present needs an active window, while show is content with a held
// one.
bool DisplayDevice::screenUsable(const ScreenHolder& holder) const {
    return holdsScreen(holder) && exclusiveWindow_->isActive();
}

QWidget* DisplayDevice::exclusiveWindow() const { return exclusiveWindow_ ? exclusiveWindow_->window() : nullptr; }

RefreshSource* DisplayDevice::refresh() const {
    return options_.refresh != nullptr ? options_.refresh.get() : screenRefresh_.get();
}

void DisplayDevice::waitForRefresh() {
    waitForPace(flipPace(), exclusiveWindow_ != nullptr ? exclusiveWindow_->presenter() : nullptr);
}

// An unpaced device gives an empty pace, whatever refresh the options name.
FlipPace DisplayDevice::flipPace() const {
    if (!options_.paced) return {};
    // A refresh of the caller's own paces every flip; the screen's paces
    // those that the presenter's swap does not.
    if (options_.refresh != nullptr) return {options_.refresh.get(), true};
    return {screenRefresh_.get(), false};
}

void DisplayDevice::present(const ScreenHolder& holder, const std::shared_ptr<MemorySurface>& front,
                            MemorySurface& back, std::int32_t flags) {
    if (!holder.exclusive()) throw Failure("Flip: needs the full-screen exclusive cooperative level");
    if (!screenUsable(holder)) throw Failure("Flip: exclusive mode is lost");
    FramePresenter* presenter = holdsScreen(holder) ? exclusiveWindow_->presenter() : nullptr;
    pacedFlip(flipPace(), presenter, front, back, (flags & DDFLIP_WAIT) != 0);
}

// Unlike present, this does nothing for a caller that does not hold the screen, instead of raising
// a Failure.
void DisplayDevice::show(const ScreenHolder& holder, std::weak_ptr<const MemorySurface> front) {
    if (!holdsScreen(holder)) return;
    if (FramePresenter* presenter = exclusiveWindow_->presenter()) presenter->showFrame(std::move(front));
}

} // namespace ripple::qt
