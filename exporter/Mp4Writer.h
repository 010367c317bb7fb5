#pragma once

// Writes an H.264 video in an MP4 file through FFmpeg's libraries: x264 at
// the given encoding (see H264Encoder.h), and the index moved to the front
// when the file is done (+faststart) so that players start before the whole
// file has arrived.

#include "exporter/FrameSink.h"
#include "exporter/H264Encoder.h"
#include "exporter/VideoEncoding.h"
#include "platform/StagedFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace ripple::exporter {

class Mp4Writer : public FrameSink, private H264Encoder::Packets {
public:
    // width and height are even.
    Mp4Writer(const std::filesystem::path& target, std::int32_t width, std::int32_t height,
              const VideoEncoding& encoding);
    ~Mp4Writer() override;
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    void write(const FramePixels& frame) override;
    // seal(), then commit().
    void finish() override;

    // Completes the file under its hidden name: its size in bytes. A writer
    // that goes without commit() after it leaves nothing behind.
    std::uint64_t seal();
    // Puts the sealed file under the target's name.
    void commit();

private:
    void take(AVPacket& packet) override;
    void checkWritten() const;
    [[noreturn]] void fail(const char* what, int error) const;

    // The muxer, freed by its own call however the writer goes, a failed
    // constructor among the ways.
    struct CloseFormat {
        void operator()(AVFormatContext* format) const;
    };

    StagedFile file_;
    // Freed in the opposite order: the encoder first, the muxer (which owns
    // the stream) last.
    std::unique_ptr<AVFormatContext, CloseFormat> format_;
    AVStream* stream_ = nullptr;
    std::optional<H264Encoder> encoder_;
};

} // namespace ripple::exporter
