#pragma once

// A steady virtual refresh signal for platforms that give none: ticks at a
// fixed rate from the moment it is made, and a wait sleeps until the next
// tick, so a paced flip costs no processor time while it waits.

#include "platform/qt/display/pacing/RefreshSource.h"

#include <chrono>
#include <cstdint>

namespace ripple::qt {

// The rate a screen reports, or 60 Hz when it reports none (or nonsense).
double usableRefreshRate(double reportedHz);
// One refresh period at the usable rate.
std::chrono::nanoseconds refreshPeriod(double reportedHz);

// The tick to wait for: the first one after `elapsed` (time since tick 0),
// and never one already waited for.
std::int64_t nextRefreshTick(std::chrono::nanoseconds elapsed, std::chrono::nanoseconds period, std::int64_t lastTick);

// The ticks of a steady refresh signal, counted from its start.
class RefreshTicks {
public:
    using Clock = std::chrono::steady_clock;
    RefreshTicks(Clock::time_point start, std::chrono::nanoseconds period) : start_(start), period_(period) {}
    // The first tick after now, and never one given before.
    Clock::time_point next(Clock::time_point now);
    std::chrono::nanoseconds period() const { return period_; }

private:
    Clock::time_point start_;
    std::chrono::nanoseconds period_;
    std::int64_t lastTick_ = 0;
};

class VirtualRefresh final : public RefreshSource {
public:
    explicit VirtualRefresh(double hz);
    void waitForNextRefresh() override;
    std::chrono::nanoseconds period() const { return ticks_.period(); }

private:
    RefreshTicks ticks_;
};

} // namespace ripple::qt
