#pragma once

// Writes an H.264 video in an MP4 file through FFmpeg's libraries: x264 at
// the settings of the chosen quality, yuv420p in BT.709's studio range, 60
// frames a second, and the index moved to the front when the file is done
// (+faststart) so that players start before the whole file has arrived.

#include "exporter/ExportQuality.h"
#include "exporter/FrameSink.h"
#include "exporter/QuietStandardError.h"
#include "platform/StagedFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace ripple::exporter {

class Mp4Writer : public FrameSink {
public:
    // width and height are even.
    Mp4Writer(const std::filesystem::path& target, std::int32_t width, std::int32_t height,
              const EncoderSettings& settings);
    ~Mp4Writer() override;
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    void write(const FramePixels& frame) override;
    void finish() override;

private:
    void send(const AVFrame* frame);
    int receivePacket();
    [[noreturn]] void fail(const char* what, int error) const;

    // The libraries' objects, each freed by its own call however the writer
    // goes, a failed constructor among the ways.
    struct CloseFormat {
        void operator()(AVFormatContext* format) const;
    };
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

    StagedFile file_;
    QuietStandardError quiet_; // around every call that reaches x264
    std::int32_t width_;
    std::int32_t height_;
    std::int64_t written_ = 0;
    // Freed in the opposite order: the packet and the frame first, the
    // muxer (which owns the stream) last.
    std::unique_ptr<AVFormatContext, CloseFormat> format_;
    std::unique_ptr<AVCodecContext, FreeEncoder> encoder_;
    AVStream* stream_ = nullptr;
    std::unique_ptr<AVFrame, FreeFrame> frame_;
    std::unique_ptr<AVPacket, FreePacket> packet_;
};

} // namespace ripple::exporter
