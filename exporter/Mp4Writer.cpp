#include "exporter/Mp4Writer.h"

#include "exporter/RenderOptions.h"
#include "exporter/YuvConversion.h"
#include "platform/Failure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <string>

namespace ripple::exporter {

namespace {

// x264 holds a frame for each of its frame threads, each of its lookahead's
// and each it refers to or reorders. Left to itself it takes threads by the
// number of cores and the preset's lookahead (up to 50 frames): an 8K video
// held 16 GB. So its lookahead is at most 10 frames, with no extra frames
// between it and the threads, and frames up to kFrameThreadsPixels get a
// few frame threads; larger ones are shared by threads within the frame
// (sliced threads), which hold no frame of their own. It holds about 25
// frames of 4 megapixels or 20 larger ones at most.
constexpr int kFrameThreads = 8;
constexpr std::int64_t kFrameThreadsPixels = 2560 * 1600;
constexpr const char* kBoundedLookahead = "rc-lookahead=10:sync-lookahead=0";

std::string describe(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

} // namespace

Mp4Writer::Mp4Writer(const std::filesystem::path& target, std::int32_t width, std::int32_t height,
                     const EncoderSettings& settings)
    : file_(target), width_(width), height_(height), encoder_(nullptr, FreeEncoder{&quiet_}) {
    // The libraries' notes (x264's statistics among them) are not the
    // user's business; their failures come back as error codes, told below.
    av_log_set_level(AV_LOG_QUIET);

    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) throw Failure(target.string() + ": this FFmpeg has no libx264 encoder");
    // The muxer opens the file itself, for writing and for moving the index
    // to the front: by the descriptor's name, so it is the file made.
    const std::string staging = file_.descriptorPath().string();
    AVFormatContext* format = nullptr;
    int error = avformat_alloc_output_context2(&format, nullptr, "mp4", staging.c_str());
    format_.reset(format);
    if (error < 0) fail("cannot start the MP4 muxer", error);
    stream_ = avformat_new_stream(format_.get(), nullptr);
    encoder_.reset(avcodec_alloc_context3(codec));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (stream_ == nullptr || encoder_ == nullptr || frame_ == nullptr || packet_ == nullptr)
        fail("out of memory", AVERROR(ENOMEM));

    encoder_->width = width;
    encoder_->height = height;
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder_->time_base = AVRational{1, kFramesPerSecond};
    encoder_->framerate = AVRational{kFramesPerSecond, 1};
    encoder_->sample_aspect_ratio = AVRational{1, 1};
    encoder_->color_range = AVCOL_RANGE_MPEG;
    encoder_->colorspace = AVCOL_SPC_BT709;
    encoder_->color_primaries = AVCOL_PRI_BT709;
    encoder_->color_trc = AVCOL_TRC_BT709;
    if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder_->priv_data, "preset", settings.preset, 0);
    av_opt_set(encoder_->priv_data, "crf", std::to_string(settings.crf).c_str(), 0);
    const bool frameThreads = std::int64_t{width} * height <= kFrameThreadsPixels;
    encoder_->thread_count = frameThreads ? kFrameThreads : 0; // 0: x264 picks the slices' threads
    av_opt_set(encoder_->priv_data, "x264-params",
               frameThreads ? kBoundedLookahead : (std::string(kBoundedLookahead) + ":sliced-threads=1").c_str(), 0);
    {
        const QuietStandardError::Hush hush(quiet_);
        error = avcodec_open2(encoder_.get(), codec, nullptr);
    }
    if (error < 0) fail("cannot start the H.264 encoder", error);
    if ((error = avcodec_parameters_from_context(stream_->codecpar, encoder_.get())) < 0)
        fail("cannot start the H.264 encoder", error);
    stream_->time_base = encoder_->time_base;
    stream_->avg_frame_rate = encoder_->framerate;

    if ((error = avio_open(&format_->pb, staging.c_str(), AVIO_FLAG_WRITE)) < 0) fail("cannot write", error);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    error = avformat_write_header(format_.get(), &options);
    av_dict_free(&options);
    if (error < 0) fail("cannot write", error);

    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = width;
    frame_->height = height;
    if ((error = av_frame_get_buffer(frame_.get(), 0)) < 0) fail("out of memory", error);
}

Mp4Writer::~Mp4Writer() = default;

void Mp4Writer::CloseFormat::operator()(AVFormatContext* format) const {
    avio_closep(&format->pb);
    avformat_free_context(format);
}

void Mp4Writer::FreeEncoder::operator()(AVCodecContext* encoder) const {
    const QuietStandardError::Hush hush(*quiet);
    avcodec_free_context(&encoder);
}

void Mp4Writer::FreeFrame::operator()(AVFrame* frame) const { av_frame_free(&frame); }

void Mp4Writer::FreePacket::operator()(AVPacket* packet) const { av_packet_free(&packet); }

void Mp4Writer::fail(const char* what, int error) const {
    throw Failure(file_.target().string() + ": " + what + ": " + describe(error));
}

void Mp4Writer::send(const AVFrame* frame) {
    int error = 0;
    {
        const QuietStandardError::Hush hush(quiet_);
        error = avcodec_send_frame(encoder_.get(), frame);
    }
    if (error < 0) fail("the H.264 encoder failed", error);
    while ((error = receivePacket()) >= 0) {
        av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        error = av_interleaved_write_frame(format_.get(), packet_.get()); // takes the packet's data
        if (error < 0) fail("cannot write", error);
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) fail("the H.264 encoder failed", error);
    // A write the buffer held back may have failed without a frame to say so.
    if (format_->pb->error < 0) fail("cannot write", format_->pb->error);
}

int Mp4Writer::receivePacket() {
    const QuietStandardError::Hush hush(quiet_);
    return avcodec_receive_packet(encoder_.get(), packet_.get());
}

void Mp4Writer::write(const FramePixels& frame) {
    if (frame.width != width_ || frame.height != height_)
        throw Failure(file_.target().string() + ": a frame unlike the ones the video was begun with");
    const int error = av_frame_make_writable(frame_.get());
    if (error < 0) fail("out of memory", error);
    convertToYuv420(frame, YuvPlanes{frame_->data[0], frame_->linesize[0], frame_->data[1], frame_->linesize[1],
                                     frame_->data[2], frame_->linesize[2]});
    frame_->pts = written_++;
    send(frame_.get());
}

void Mp4Writer::finish() {
    if (written_ == 0) throw Failure(file_.target().string() + ": a video needs at least one frame");
    send(nullptr);
    int error = av_write_trailer(format_.get());
    if (error < 0) fail("cannot write", error);
    error = avio_closep(&format_->pb);
    if (error < 0) fail("cannot write", error);
    file_.commit();
}

} // namespace ripple::exporter
