#include "platform/qt/display/pacing/CompositorRefresh.h"

namespace ripple::qt {

CompositorRefresh::CompositorRefresh(std::unique_ptr<FrameCallbackSource> callbacks, double screenHz)
    : callbacks_(std::move(callbacks)), ticks_(callbacks_->now(), refreshPeriod(screenHz)),
      lastPresent_(callbacks_->now()) {}

void CompositorRefresh::framePresented() {
    lastPresent_ = callbacks_->now();
    awaiting_ = callbacks_->request();
}

void CompositorRefresh::waitForNextRefresh() {
    if (awaiting_ && !fallenBack_) {
        if (callbacks_->waitUntil(lastPresent_ + 2 * ticks_.period())) {
            awaiting_ = false;
            ++byCallback_;
            return;
        }
        // Not shown, or a compositor that sends none.
        fallenBack_ = true;
    }
    // The virtual refresh, cut short by a callback that comes after all: the
    // window is on screen again.
    if (callbacks_->waitUntil(ticks_.next(callbacks_->now()))) {
        awaiting_ = false;
        fallenBack_ = false;
        ++byCallback_;
        return;
    }
    ++byVirtualRefresh_;
}

} // namespace ripple::qt
