/*
 * Paces flips by sleeping to numbered ticks of a steady clock, counted from construction, with the
 * rate first forced into a plausible range so that the period is never zero.
 */
#include "platform/qt/display/VirtualRefresh.h"

#include <cmath>
#include <thread>

namespace ripple::qt {

double usableRefreshRate(double reportedHz) {
    // Some platforms report 0 or a placeholder; below 10 Hz or above 1000 Hz
    // it cannot be a real monitor.
    if (!std::isfinite(reportedHz) || reportedHz < 10.0 || reportedHz > 1000.0) return 60.0;
    return reportedHz;
}

std::int64_t nextRefreshTick(std::chrono::nanoseconds elapsed, std::chrono::nanoseconds period, std::int64_t lastTick) {
    // At 60 Hz the period is 16666667 ns: 40 ms elapsed gives 2 + 1 = tick 3, or tick 4 if 3 was
    // already waited for.
    const std::int64_t afterNow = elapsed.count() / period.count() + 1;
    return afterNow > lastTick ? afterNow : lastTick + 1;
}

VirtualRefresh::VirtualRefresh(double hz)
    : start_(std::chrono::steady_clock::now()),
      period_(std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(1e9 / usableRefreshRate(hz))))) {}

void VirtualRefresh::waitForNextRefresh() {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    lastTick_ = nextRefreshTick(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed), period_, lastTick_);
    // The deadline is counted from the start, so late wake-ups do not add up.
    std::this_thread::sleep_until(start_ + period_ * lastTick_);
}

std::shared_ptr<RefreshSource> screenRefresh(double reportedHz) { return std::make_shared<VirtualRefresh>(reportedHz); }

} // namespace ripple::qt
