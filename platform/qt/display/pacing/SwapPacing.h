#pragma once

// Whether a buffer swap waits for the display's vertical blank, judged from
// when the first swaps of a session return. With a swap interval of 1 a swap
// that waits returns once a refresh period, locked to the monitor; one that
// does not (no vertical blank, a driver that ignores the interval, a virtual
// X server) returns as soon as the frame is drawn. One that returns every
// second refresh or less often (a driver showing at half the rate) is not
// taken as pacing either: flips then follow the steady refresh at the
// screen's own rate. The judgement starts again
// whenever the display may have changed under us: exclusive mode regained,
// another screen.

#include <array>
#include <chrono>
#include <cstdint>

namespace ripple::qt {

class SwapPacing {
public:
    enum class Verdict {
        Measuring,    // too few swaps yet: they pace flips, so their own timing shows
        SwapWaits,    // the swap paces flips
        SwapRunsFree, // the virtual refresh paces flips
    };

    // The first swaps after a start fill the driver's queue of frames and
    // return early whether or not it waits: they are not judged.
    static constexpr int kSettlingSwaps = 4;
    static constexpr int kJudgedIntervals = 20;

    explicit SwapPacing(std::chrono::nanoseconds refreshPeriod);

    // Judges afresh, for a display refreshing every refreshPeriod.
    void restart(std::chrono::nanoseconds refreshPeriod);
    // A swap returned at `when` (on any steady clock).
    void swapped(std::chrono::nanoseconds when);

    Verdict verdict() const { return verdict_; }
    bool swapPacesFlips() const { return verdict_ != Verdict::SwapRunsFree; }
    std::chrono::nanoseconds refreshPeriod() const { return period_; }

private:
    void judge();

    std::chrono::nanoseconds period_;
    Verdict verdict_ = Verdict::Measuring;
    std::int32_t swaps_ = 0;
    std::chrono::nanoseconds lastSwap_{0};
    std::array<std::chrono::nanoseconds, kJudgedIntervals> intervals_{};
};

} // namespace ripple::qt
