/*
 * Sorts the time between successive frame calls into bins that the queries then walk, so answers
 * are only as fine as a bin.
 */
#include "bench/soak/FlipIntervals.h"

#include <algorithm>

namespace ripple::soak {

void FlipIntervals::frame(Clock::time_point when) {
    // The first call only sets the start, so n calls give n - 1 intervals.
    if (started_) {
        const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when - last_).count();
        ++bins_[std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(ns, 0) / kBinNs), kBins - 1)];
        ++count_;
    }
    started_ = true;
    last_ = when;
}

double FlipIntervals::percentileMs(double share) const {
    if (count_ == 0) return 0.0;
    const auto rank = static_cast<std::int64_t>(share * static_cast<double>(count_ - 1));
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < kBins; ++i) {
        seen += bins_[i];
        // Answers with the middle of the bin: 16.67 ms falls in bin 333 and reads as 16.675 ms.
        if (seen > rank) return (static_cast<double>(i) + 0.5) * static_cast<double>(kBinNs) / 1e6;
    }
    return static_cast<double>(kBins) * static_cast<double>(kBinNs) / 1e6;
}

std::int64_t FlipIntervals::longerThan(std::chrono::nanoseconds limit) const {
    std::int64_t longer = 0;
    // Counts whole bins from the limit up: 25 ms means bin 500 onwards.
    for (std::size_t i = 0; i < kBins; ++i)
        if (static_cast<std::int64_t>(i) * kBinNs >= limit.count()) longer += bins_[i];
    return longer;
}

} // namespace ripple::soak
