#pragma once

// What --max-size allows a video, and what is tried until one fits. The
// budget pays for the container first (its index grows with the frames),
// the video's bits after. When the quality's own cap keeps the file within
// the budget, the quality's one pass is all it takes; otherwise x264 makes
// two passes at the rate the budget leaves. A file that still comes out
// over is made once more at a rate lowered by as much as it was over; a
// second miss, or a budget that cannot pay for the least rate the frame's
// size is given, is refused.

#include "exporter/RenderOptions.h"
#include "exporter/VideoEncoding.h"

#include <cstdint>

namespace ripple::exporter {

// What the MP4 container takes beside the video's own bits, at most: its
// boxes and x264's note of its settings, and the index's entries for each
// frame (its size, its time and its place).
constexpr std::int64_t containerOverhead(std::int64_t frames) { return 4096 + 16 * frames; }

class SizeBudget {
public:
    // bytes is the budget; frames at least one. Raises the refusal, which
    // names the least budget that would do, when bytes cannot pay for the
    // least rate.
    SizeBudget(std::int64_t bytes, std::int32_t width, std::int32_t height, std::int64_t frames, Quality quality);

    // The encoding to make next: one pass, or the second of two.
    const VideoEncoding& encoding() const { return encoding_; }

    // made is what the last encoding came to, in bytes: true when within
    // the budget. Otherwise encoding() becomes the one more try, at a lower
    // rate, and false is returned; the second time, the refusal is raised.
    bool fits(std::uint64_t made);

private:
    double seconds() const;
    std::int64_t videoBytes() const { return bytes_ - containerOverhead(frames_); }
    void aimAt(std::int64_t averageRate);

    std::int64_t bytes_;
    std::int32_t width_;
    std::int32_t height_;
    std::int64_t frames_;
    VideoEncoding encoding_;
    bool triedAgain_ = false;
};

} // namespace ripple::exporter
