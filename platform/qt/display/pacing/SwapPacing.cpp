#include "platform/qt/display/pacing/SwapPacing.h"

#include <algorithm>

namespace ripple::qt {

SwapPacing::SwapPacing(std::chrono::nanoseconds refreshPeriod) : period_(refreshPeriod) {}

void SwapPacing::restart(std::chrono::nanoseconds refreshPeriod) {
    period_ = refreshPeriod;
    verdict_ = Verdict::Measuring;
    swaps_ = 0;
}

void SwapPacing::swapped(std::chrono::nanoseconds when) {
    if (verdict_ != Verdict::Measuring) return;
    const std::int32_t judged = swaps_ - kSettlingSwaps;
    if (judged >= 0) intervals_[static_cast<std::size_t>(judged)] = when - lastSwap_;
    lastSwap_ = when;
    ++swaps_;
    if (judged + 1 == kJudgedIntervals) judge();
}

void SwapPacing::judge() {
    // A swap that waits returns one period after the last, now and then two
    // when a frame came late. One that does not returns after the time the
    // frame took to draw, which may itself be near a period on a slow
    // renderer, but then not steadily: the median must be within a tenth of
    // the period, and hardly any swap may come early.
    const auto low = period_ * 9 / 10, high = period_ * 11 / 10;
    std::array<std::chrono::nanoseconds, kJudgedIntervals> sorted = intervals_;
    std::ranges::sort(sorted);
    const auto median = sorted[kJudgedIntervals / 2];
    const auto early = std::ranges::count_if(sorted, [low](auto interval) { return interval < low; });
    const bool waits = median >= low && median <= high && early * 4 <= kJudgedIntervals;
    verdict_ = waits ? Verdict::SwapWaits : Verdict::SwapRunsFree;
}

} // namespace ripple::qt
