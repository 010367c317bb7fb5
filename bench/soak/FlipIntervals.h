#pragma once

// The distribution of the intervals from one flip to the next, kept as a
// histogram of fixed bins so that recording allocates nothing and touches
// the same few pages however long the run.

#include <array>
#include <chrono>
#include <cstdint>

namespace ripple::soak {

class FlipIntervals {
public:
    using Clock = std::chrono::steady_clock;

    // A frame reached the screen at `when`.
    void frame(Clock::time_point when);

    std::int64_t count() const { return count_; }
    // The interval below which the given share (0..1) of all intervals lie, in milliseconds.
    double percentileMs(double share) const;
    // Intervals longer than one and a half refresh periods: frames shown for
    // two refreshes (or more) instead of one.
    std::int64_t longerThan(std::chrono::nanoseconds limit) const;

private:
    static constexpr std::int64_t kBinNs = 50000; // 0.05 ms
    static constexpr std::size_t kBins = 4000;    // up to 200 ms; the last bin holds the longer ones

    std::array<std::int64_t, kBins> bins_{};
    std::int64_t count_ = 0;
    bool started_ = false;
    Clock::time_point last_;
};

} // namespace ripple::soak
