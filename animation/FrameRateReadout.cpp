#include "animation/FrameRateReadout.h"

#include "platform/Failure.h"

#include <cstring>

namespace ripple {

std::string_view FrameRateReadout::Update(Runtime& clock) {
    if (FrameCount_ == kUpdatesPerSample) {
        if (LastTime_ != 0.0f) {
            const float t = clock.secondsSinceMidnight();
            // Both readings are singles; the interval and the rate are
            // worked out in double and only the stored rate is rounded.
            const double interval = static_cast<double>(t) - static_cast<double>(LastTime_);
            if (interval == 0.0) throw Failure("frame-rate readout: no time passed between two samples");
            FPS_ = static_cast<float>(30.0 / interval);
        }
        LastTime_ = clock.secondsSinceMidnight();
        FrameCount_ = 0;
    }
    FrameCount_ = checked::add(FrameCount_, 1);

    // The text changes only with the rate: formatted on the first update
    // and after a sample that changed it.
    if (textLength_ == 0 || FPS_ != shownFPS_) {
        const std::string_view number = formatPicture000_000(FPS_, picture_);
        std::memcpy(text_, kPrefix.data(), kPrefix.size());
        std::memcpy(text_ + kPrefix.size(), number.data(), number.size());
        textLength_ = kPrefix.size() + number.size();
        shownFPS_ = FPS_;
    }
    return {text_, textLength_};
}

} // namespace ripple
