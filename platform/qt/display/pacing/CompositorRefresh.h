#pragma once

// Pacing by the compositor, where it tells each window when it wants the
// window's next frame (Wayland's frame callbacks): a flip waits for that,
// one flip per frame the compositor asks for, so that a session follows the
// monitor's real refresh. A compositor asks nothing of a window it does not
// show: when no callback comes within two refresh periods, flips fall back
// to a virtual refresh at the screen's rate until callbacks come again, so
// that a hidden session never blocks the program.

#include "platform/qt/display/pacing/RefreshSource.h"
#include "platform/qt/display/pacing/VirtualRefresh.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace ripple::qt {

// The compositor's side: its callbacks and the clock they are waited on by.
class FrameCallbackSource {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~FrameCallbackSource() = default;

    // Asks to be told when the compositor wants the frame after the one being
    // handed to it now; a callback asked for before that can still come is
    // kept instead. false: nothing can be asked (no window on screen).
    virtual bool request() = 0;
    // Blocks until the callback asked for comes or until deadline, whichever
    // is first; true when it came (and it is used up). With none asked for,
    // it sleeps until deadline.
    virtual bool waitUntil(Clock::time_point deadline) = 0;
    virtual Clock::time_point now() const = 0;
};

class CompositorRefresh final : public RefreshSource {
public:
    CompositorRefresh(std::unique_ptr<FrameCallbackSource> callbacks, double screenHz);

    void framePresented() override;
    void waitForNextRefresh() override;

    // How the waits so far ended: by the compositor's callback, or by a tick
    // of the virtual refresh.
    std::int64_t waitsEndedByCallback() const { return byCallback_; }
    std::int64_t waitsEndedByVirtualRefresh() const { return byVirtualRefresh_; }

private:
    std::unique_ptr<FrameCallbackSource> callbacks_;
    RefreshTicks ticks_;
    FrameCallbackSource::Clock::time_point lastPresent_;
    bool awaiting_ = false;   // a callback is on its way
    bool fallenBack_ = false; // none came in time: the virtual refresh paces
    std::int64_t byCallback_ = 0;
    std::int64_t byVirtualRefresh_ = 0;
};

} // namespace ripple::qt
