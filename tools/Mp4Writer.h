#pragma once

// Writes an H.264 video in an MP4 file through FFmpeg's libraries: x264 at
// the settings of the chosen quality, yuv420p in BT.709's studio range, 60
// frames a second, and the index moved to the front when the file is done
// (+faststart) so that players start before the whole file has arrived.

#include "platform/StagedFile.h"
#include "tools/ExportQuality.h"
#include "tools/FrameSink.h"
#include "tools/QuietStandardError.h"

#include <cstdint>
#include <filesystem>
#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace ripple::tools {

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

    StagedFile file_;
    QuietStandardError quiet_; // around every call that reaches x264
    std::int32_t width_;
    std::int32_t height_;
    std::int64_t written_ = 0;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};

} // namespace ripple::tools
