#pragma once

// A steady virtual refresh signal for platforms that give none: ticks at a
// fixed rate from the moment it is made, and a wait sleeps until the next
// tick, so a paced flip costs no processor time while it waits.

#include "platform/qt/display/EmulatedDisplay.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace ripple::qt {

// The rate a screen reports, or 60 Hz when it reports none (or nonsense).
double usableRefreshRate(double reportedHz);

// The tick to wait for: the first one after `elapsed` (time since tick 0),
// and never one already waited for.
std::int64_t nextRefreshTick(std::chrono::nanoseconds elapsed, std::chrono::nanoseconds period,
                             std::int64_t lastTick);

class VirtualRefresh final : public RefreshSource {
public:
    explicit VirtualRefresh(double hz);
    void waitForNextRefresh() override;
    std::chrono::nanoseconds period() const { return period_; }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::nanoseconds period_;
    std::int64_t lastTick_ = 0;
};

// The refresh of the primary screen: a virtual one at its rate. Qt's raster
// windows offer no vertical-blank signal, so this is what every platform gets.
std::shared_ptr<RefreshSource> screenRefresh(double reportedHz);

} // namespace ripple::qt
