#pragma once

// What the soak run measures while the session runs: frames, wall time,
// resident memory once a second and half-way through, and now and then
// whether the screen shows the frame that was just made.
//
// Memory is judged over the second half of the run. The first half may see
// the platform settle: on Wayland, Qt's backing store keeps a pool of
// screen-sized shared-memory buffers and adds one whenever the compositor
// still holds all the others, up to five; unpaced frames outrun the
// compositor, so the pool reaches its five within the first seconds. A leak
// keeps growing to the end.

#include "animation/Form1.h"

#include <chrono>
#include <cstdint>

namespace ripple::soak {

// Resident set size of this process in KiB, from /proc; 0 when unknown.
std::int64_t residentKiB();
// Highest resident set size of this process so far, in KiB.
std::int64_t peakResidentKiB();

// True when the front buffer holds the backdrop as last blitted, with
// differences only where the readout is drawn, and some there.
bool screenShowsLatestFrame(const Form1& form);

class SoakProbe {
public:
    using Clock = std::chrono::steady_clock;

    // frames: how many frames the run makes.
    explicit SoakProbe(std::int64_t frames) : frames_(frames) {}

    // Called in every pump pass; counts a frame when the ripple moved on.
    // Returns true once all frames have been made.
    bool tick(const Form1& form);

    std::int64_t frames() const { return made_; }
    std::int64_t badFrames() const { return badFrames_; }
    std::int64_t checkedFrames() const { return checkedFrames_; }
    double seconds() const;
    // Resident memory at the end of the first second, half-way through the
    // frames, and the highest after that.
    std::int64_t rssAfterFirstSecondKiB() const { return rssAfterFirstSecond_; }
    std::int64_t rssAtHalfKiB() const { return rssAtHalf_; }
    std::int64_t rssHighestAfterHalfKiB() const { return rssHighestAfterHalf_; }

private:
    static constexpr std::int64_t kCheckEvery = 1000;

    void sample();

    std::int64_t frames_;
    std::int64_t lastPhase_ = -1;
    std::int64_t made_ = 0;
    std::int64_t badFrames_ = 0;
    std::int64_t checkedFrames_ = 0;
    bool started_ = false;
    Clock::time_point start_;
    Clock::time_point nextSample_;
    std::int64_t rssAfterFirstSecond_ = 0;
    std::int64_t rssAtHalf_ = 0;
    std::int64_t rssHighestAfterHalf_ = 0;
};

} // namespace ripple::soak
