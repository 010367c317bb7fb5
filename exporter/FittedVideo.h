#pragma once

// A video made to fit a size budget: the encodings SizeBudget chooses, in
// turn, each over the same frames made afresh (the ripple is the same on
// every run from the same phase, so the frames need not be kept); x264's
// statistics between its passes in a scratch folder beside the target.
// Only a video within the budget is put under the target's name; a refusal
// leaves nothing behind.

#include "exporter/FrameSink.h"
#include "exporter/SizeBudget.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace ripple::exporter {

// Writes every frame of the video, first to last, into the sink; the same
// frames on every call. It does not finish the sink.
using FrameMaker = std::function<void(FrameSink& sink)>;

void writeFittedVideo(const std::filesystem::path& target, std::int32_t width, std::int32_t height, SizeBudget& budget,
                      const FrameMaker& makeFrames);

} // namespace ripple::exporter
