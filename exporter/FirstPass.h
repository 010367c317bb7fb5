#pragma once

// The first of two passes over the frames: x264 looks at every frame at the
// rate the second pass aims at and writes down, in the encoding's
// statistics file, how it would spend its bits; the packets it makes are
// dropped. finish() closes x264, so that the file is complete for the
// second pass.

#include "exporter/FrameSink.h"
#include "exporter/H264Encoder.h"
#include "exporter/VideoEncoding.h"

#include <cstdint>
#include <string>

namespace ripple::exporter {

class FirstPass : public FrameSink, private H264Encoder::Packets {
public:
    // encoding's pass is First. name is what failures are told about.
    FirstPass(const std::string& name, std::int32_t width, std::int32_t height, const VideoEncoding& encoding);

    void write(const FramePixels& frame) override;
    void finish() override;

private:
    void take(AVPacket& packet) override;

    H264Encoder encoder_;
};

} // namespace ripple::exporter
