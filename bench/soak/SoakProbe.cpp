/*
 * Counts frames by watching the ripple phase change between ticks, and hangs the other
 * measurements on that count. A tick that finds a new frame may sample resident memory and may
 * compare the front buffer with the backdrop. The first counted frame starts the clock, so set-up
 * time before it is left out of the rate.
 */
#include "bench/soak/SoakProbe.h"

#include "platform/MemorySurface.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace ripple::soak {

std::int64_t residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            std::int64_t kib = 0;
            status >> kib;
            return kib;
        }
        // Drops the rest of the line, so the next word read is again a key.
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

std::int64_t peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}

bool screenShowsLatestFrame(const Form1& form) {
    auto* front = dynamic_cast<const MemorySurface*>(form.state().ddsPrimary.get());
    auto* backdrop = dynamic_cast<const MemorySurface*>(form.state().ddsBackdrop.get());
    if (front == nullptr || backdrop == nullptr || front->width() != backdrop->width() ||
        front->height() != backdrop->height())
        return false;
    const std::int32_t textTop = form.state().TextY - 5;
    std::int64_t inText = 0;
    for (std::int32_t y = 0; y < front->height(); ++y) {
        const std::uint8_t* f = front->bits() + y * front->pitch();
        const std::uint8_t* b = backdrop->bits() + y * backdrop->pitch();
        for (std::int32_t x = 0; x < front->width(); ++x) {
            if (f[x] == b[x]) continue;
            // One differing byte outside the readout's area, columns 8 to 399 from textTop down,
            // settles the answer.
            if (y < textTop || x < 8 || x >= 400) return false;
            ++inText;
        }
    }
    return inText > 0;
}

double SoakProbe::seconds() const {
    return started_ ? std::chrono::duration<double>(Clock::now() - start_).count() : 0.0;
}

void SoakProbe::sample() {
    const std::int64_t rss = residentKiB();
    // Zero marks a reading not yet taken, so the first sample fills this and later ones leave it
    // alone.
    if (rssAfterFirstSecond_ == 0) rssAfterFirstSecond_ = rss;
    if (made_ >= frames_ / 2) {
        if (rssAtHalf_ == 0) rssAtHalf_ = rss;
        rssHighestAfterHalf_ = std::max(rssHighestAfterHalf_, rss);
    }
}

bool SoakProbe::tick(const Form1& form) {
    // Phase 0: no frame has been made yet.
    const std::int64_t phase = form.state().rippleUnit.Phase();
    // An unchanged phase means no new frame since the last tick; counting it would inflate the
    // frame rate.
    if (!form.state().bInit || phase == 0 || phase == lastPhase_) return made_ >= frames_;
    lastPhase_ = phase;
    ++made_;

    const Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        start_ = now;
        nextSample_ = now + std::chrono::seconds(1);
    } else if (now >= nextSample_ || made_ == frames_ / 2 || made_ == frames_) {
        sample();
        // Moves on only when the timed sample was due, so the half-way sample does not shift the
        // schedule. Counting from now avoids a burst of samples after a stall.
        if (now >= nextSample_) nextSample_ = now + std::chrono::seconds(1);
    }

    // The loop's pass after a frame: the screen shows that frame.
    if (made_ % kCheckEvery == 0) {
        ++checkedFrames_;
        if (!screenShowsLatestFrame(form)) ++badFrames_;
    }
    return made_ >= frames_;
}

} // namespace ripple::soak
