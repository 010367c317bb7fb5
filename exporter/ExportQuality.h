#pragma once

// What each --quality asks of the writers. The video's constant rate factor
// sets how much detail x264 may drop (lower keeps more, the file grows); its
// preset how long it searches for the smallest way to say the same picture.
// "share" is near-transparent for this noisy, error-diffused picture and
// keeps ahead of the rendering at 1920x1080 on an ordinary desktop. The
// animated PNG is exact at every quality: only zlib's effort changes.

#include "exporter/RenderOptions.h"

namespace ripple::exporter {

struct EncoderSettings {
    int crf;
    const char* preset;
    int zlibLevel;
};

constexpr EncoderSettings encoderSettings(Quality quality) {
    switch (quality) {
    case Quality::Draft: return {22, "veryfast", 1};
    case Quality::Share: return {20, "faster", 6};
    case Quality::High: return {16, "slow", 9};
    }
    return {20, "faster", 6};
}

} // namespace ripple::exporter
