#pragma once

// How x264 spends its bits on one encode: led by quality (a constant rate
// factor), with or without a cap on the rate, or by an average rate over
// two passes. The qualities' encodings follow from ExportQuality.h; a size
// budget's from SizeBudget.h.

#include <cstdint>
#include <filesystem>

namespace ripple::exporter {

enum class EncodingPass {
    Only,   // one pass, led by crf
    First,  // the first of two: x264 writes its statistics to stats
    Second, // the second: x264 reads them and aims at averageRate
};

struct VideoEncoding {
    const char* preset = "faster";
    int crf = 0;                  // for a pass led by quality
    std::int64_t maxRate = 0;     // bits a second the video never exceeds for long; 0: no cap
    std::int64_t bufferSize = 0;  // bits the decoder may hold: how far and how long it may exceed maxRate
    std::int64_t averageRate = 0; // bits a second over the whole video, for the two passes
    EncodingPass pass = EncodingPass::Only;
    std::filesystem::path stats; // the two passes' statistics file
};

} // namespace ripple::exporter
