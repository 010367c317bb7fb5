#pragma once

// The frames-per-second readout: counts readout updates and, every 30 of
// them, samples the seconds-since-midnight clock. The first sample only
// stores the time; each later one also measures the rate over the 30 updates
// since the previous sample. Its state lives as long as the animation window's,
// so a later session continues the count and shows the earlier rate.

#include "platform/Checked.h"
#include "platform/Format.h"
#include "platform/Runtime.h"

#include <cstddef>
#include <string_view>

namespace ripple {

class FrameRateReadout {
public:
    using Short = checked::Short;

    static constexpr std::string_view kPrefix = "Frames per Second ";
    static constexpr Short kUpdatesPerSample = 30;

    // One update: counts it, samples the clock when 30 updates have gone by,
    // and returns the text, valid until the next update. A sample that finds
    // no time has passed since the previous one fails; nothing is changed
    // then, so the next update samples again. Allocates nothing.
    std::string_view Update(Runtime& clock);

    Short FrameCount() const { return FrameCount_; }
    float LastTime() const { return LastTime_; }
    float FPS() const { return FPS_; }

private:
    Short FrameCount_ = 0;  // updates since the last sample, 0..30
    float LastTime_ = 0.0f; // clock at the last sample; 0 means none yet
    float FPS_ = 0.0f;
    char picture_[kPictureBufferSize] = {};
    char text_[kPrefix.size() + kPictureBufferSize] = {};
    std::size_t textLength_ = 0; // 0 until the first update
    float shownFPS_ = 0.0f;      // the rate text_ shows
};

} // namespace ripple
