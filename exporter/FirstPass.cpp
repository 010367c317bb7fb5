/*
 * Feeds each frame to an H264Encoder with itself as the receiver of the packets, which take()
 * releases at once.
 */
#include "exporter/FirstPass.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace ripple::exporter {

FirstPass::FirstPass(const std::string& name, std::int32_t width, std::int32_t height, const VideoEncoding& encoding)
    : encoder_(name, width, height, encoding, false) {}

void FirstPass::write(const FramePixels& frame) { encoder_.encode(frame, *this); }

void FirstPass::take(AVPacket& packet) { av_packet_unref(&packet); }

void FirstPass::finish() {
    // The flush must come before close(), which destroys the encoder and any frames it still
    // holds.
    encoder_.flush(*this);
    encoder_.close();
}

} // namespace ripple::exporter
