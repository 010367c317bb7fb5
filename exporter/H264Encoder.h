#pragma once

// x264 through libavcodec at a VideoEncoding: the frames converted to
// yuv420p in BT.709's studio range, 60 a second, and the packets it makes
// handed on as they come. The video writer muxes them; the first of two
// passes drops them, as only x264's statistics count there.

#include "exporter/FrameSink.h"
#include "exporter/QuietStandardError.h"
#include "exporter/VideoEncoding.h"

#include <cstdint>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace ripple::exporter {

class H264Encoder {
public:
    // Where the packets go, one at a time; each is the taker's to unref.
    class Packets {
    public:
        virtual void take(AVPacket& packet) = 0;

    protected:
        ~Packets() = default;
    };

    // width and height are even. name is what failures are told about (the
    // target file); globalHeader puts the stream's parameters in the
    // context's extradata, for a container that keeps them apart.
    H264Encoder(std::string name, std::int32_t width, std::int32_t height, const VideoEncoding& encoding,
                bool globalHeader);
    ~H264Encoder();
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    const AVCodecContext& context() const { return *encoder_; }
    std::int64_t framesSent() const { return sent_; }

    void encode(const FramePixels& frame, Packets& out);
    // Sends the end of the stream and hands on what x264 still holds.
    void flush(Packets& out);
    // Closes x264, which then writes the end of a first pass's statistics.
    void close();

private:
    void send(const AVFrame* frame, Packets& out);
    int receivePacket();
    [[noreturn]] void fail(const char* what, int error) const;

    struct FreeEncoder {
        const QuietStandardError* quiet;
        void operator()(AVCodecContext* encoder) const;
    };
    struct FreeFrame {
        void operator()(AVFrame* frame) const;
    };
    struct FreePacket {
        void operator()(AVPacket* packet) const;
    };

    std::string name_;
    QuietStandardError quiet_; // around every call that reaches x264
    std::int32_t width_;
    std::int32_t height_;
    std::int64_t sent_ = 0;
    std::unique_ptr<AVCodecContext, FreeEncoder> encoder_;
    std::unique_ptr<AVFrame, FreeFrame> frame_;
    std::unique_ptr<AVPacket, FreePacket> packet_;
};

} // namespace ripple::exporter
