#pragma once

// What each --quality asks of the writers. The video's constant rate factor
// sets how much detail x264 may keep (lower keeps more, the file grows); its
// preset how long it searches for the smallest way to say the same picture;
// its cap, when it has one, the rate it may not pass, so that the file stays
// the size sharing sites take (about 12 Mbit/s at 1920x1080 and 60 frames a
// second is what they ask for; a little more keeps a photograph's frames at
// 30 dB PSNR). The cap grows and shrinks with the frame's pixels. "high" has
// none: it is led by quality alone. "draft" is share's cap at the quickest
// preset that keeps within a few tenths of a dB of it; the cap makes x264's
// frame threads wait on each other, and a slower preset would leave draft
// no quicker than it was uncapped. The animated PNG is exact at every
// quality: only zlib's effort changes.

#include "exporter/RenderOptions.h"
#include "exporter/VideoEncoding.h"

#include <algorithm>
#include <cstdint>

namespace ripple::exporter {

struct EncoderSettings {
    int crf;
    const char* preset;
    int zlibLevel;
    std::int64_t capAt1080p; // bits a second at 1920x1080; 0: no cap
};

inline constexpr std::int64_t kShareCapAt1080p = 16'000'000;

constexpr EncoderSettings encoderSettings(Quality quality) {
    switch (quality) {
    case Quality::Draft: return {22, "superfast", 1, kShareCapAt1080p};
    case Quality::Share: return {20, "faster", 6, kShareCapAt1080p};
    case Quality::High: return {16, "slow", 9, 0};
    }
    return {20, "faster", 6, kShareCapAt1080p};
}

// The least rate a video of WxH is given, by a cap or a size budget: 100
// kbit/s at 640x480, scaled with the pixels, and never under 32 kbit/s,
// which a frame's own headers nearly fill at the smallest sizes. Below it
// x264 cannot keep to the rate, and the picture is gone in any case.
inline constexpr std::int64_t kLeastRateAt640x480 = 100'000;
inline constexpr std::int64_t kLeastRate = 32'000;

// rateAt's bits a second at referenceWidth x referenceHeight, for as many
// pixels as WxH has.
constexpr std::int64_t rateForPixels(std::int64_t rateAt, std::int64_t referencePixels, std::int32_t width,
                                     std::int32_t height) {
    return rateAt * width * height / referencePixels;
}

constexpr std::int64_t leastVideoRate(std::int32_t width, std::int32_t height) {
    return std::max(kLeastRate, rateForPixels(kLeastRateAt640x480, 640 * 480, width, height));
}

// The quality's cap at WxH in bits a second (never under the least rate),
// or 0 for none.
constexpr std::int64_t videoRateCap(Quality quality, std::int32_t width, std::int32_t height) {
    const std::int64_t at1080p = encoderSettings(quality).capAt1080p;
    if (at1080p == 0) return 0;
    return std::max(leastVideoRate(width, height), rateForPixels(at1080p, 1920 * 1080, width, height));
}

// One pass at the quality's settings for a WxH video: its rate factor, and
// its cap with a buffer of one second's bits.
inline VideoEncoding videoEncoding(Quality quality, std::int32_t width, std::int32_t height) {
    VideoEncoding encoding;
    encoding.preset = encoderSettings(quality).preset;
    encoding.crf = encoderSettings(quality).crf;
    encoding.maxRate = videoRateCap(quality, width, height);
    encoding.bufferSize = encoding.maxRate;
    return encoding;
}

} // namespace ripple::exporter
