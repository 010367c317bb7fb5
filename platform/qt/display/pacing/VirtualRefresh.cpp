/*
 * Turns a reported rate into a fixed grid of ticks and sleeps until the next one. Each tick is
 * computed from the start, not from the last wake-up, so late wake-ups do not add up to drift.
 */
#include "platform/qt/display/pacing/VirtualRefresh.h"

#include <cmath>
#include <thread>

namespace ripple::qt {

double usableRefreshRate(double reportedHz) {
    // Some platforms report 0 or a placeholder; below 10 Hz or above 1000 Hz
    // it cannot be a real monitor.
    if (!std::isfinite(reportedHz) || reportedHz < 10.0 || reportedHz > 1000.0) return 60.0;
    return reportedHz;
}

std::chrono::nanoseconds refreshPeriod(double reportedHz) {
    // 60 Hz gives 16,666,667 ns. The usable range keeps the result between 1 and 100 ms, so it can
    // be divided by.
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(1e9 / usableRefreshRate(reportedHz))));
}

std::int64_t nextRefreshTick(std::chrono::nanoseconds elapsed, std::chrono::nanoseconds period, std::int64_t lastTick) {
    const std::int64_t afterNow = elapsed.count() / period.count() + 1;
    // With a 10 ms period, 25 ms elapsed gives tick 3, or 4 if 3 was already given; 57 ms gives 6,
    // so missed ticks are skipped.
    return afterNow > lastTick ? afterNow : lastTick + 1;
}

RefreshTicks::Clock::time_point RefreshTicks::next(Clock::time_point now) {
    lastTick_ = nextRefreshTick(std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_), period_, lastTick_);
    return start_ + period_ * lastTick_;
}

VirtualRefresh::VirtualRefresh(double hz) : ticks_(RefreshTicks::Clock::now(), refreshPeriod(hz)) {}

void VirtualRefresh::waitForNextRefresh() { std::this_thread::sleep_until(ticks_.next(RefreshTicks::Clock::now())); }

} // namespace ripple::qt
