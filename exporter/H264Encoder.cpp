#include "exporter/H264Encoder.h"

#include "exporter/RenderOptions.h"
#include "exporter/YuvConversion.h"
#include "platform/Failure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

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

// How x264 spends its bits, as the encoding says.
void setRateControl(AVCodecContext& encoder, const VideoEncoding& encoding) {
    if (encoding.pass == EncodingPass::Only) {
        av_opt_set(encoder.priv_data, "crf", std::to_string(encoding.crf).c_str(), 0);
    } else {
        encoder.bit_rate = encoding.averageRate;
        encoder.flags |= encoding.pass == EncodingPass::First ? AV_CODEC_FLAG_PASS1 : AV_CODEC_FLAG_PASS2;
        av_opt_set(encoder.priv_data, "stats", encoding.stats.c_str(), 0);
    }
    if (encoding.maxRate > 0) {
        encoder.rc_max_rate = encoding.maxRate;
        encoder.rc_buffer_size = static_cast<int>(encoding.bufferSize);
    }
}

} // namespace

H264Encoder::H264Encoder(std::string name, std::int32_t width, std::int32_t height, const VideoEncoding& encoding,
                         bool globalHeader)
    : name_(std::move(name)), width_(width), height_(height), encoder_(nullptr, FreeEncoder{&quiet_}) {
    // The libraries' notes (x264's statistics among them) are not the
    // user's business; their failures come back as error codes, told below.
    av_log_set_level(AV_LOG_QUIET);

    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) throw Failure(name_ + ": this FFmpeg has no libx264 encoder");
    encoder_.reset(avcodec_alloc_context3(codec));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (encoder_ == nullptr || frame_ == nullptr || packet_ == nullptr) fail("out of memory", AVERROR(ENOMEM));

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
    if (globalHeader) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder_->priv_data, "preset", encoding.preset, 0);
    setRateControl(*encoder_, encoding);
    const bool frameThreads = std::int64_t{width} * height <= kFrameThreadsPixels;
    encoder_->thread_count = frameThreads ? kFrameThreads : 0; // 0: x264 picks the slices' threads
    av_opt_set(encoder_->priv_data, "x264-params",
               frameThreads ? kBoundedLookahead : (std::string(kBoundedLookahead) + ":sliced-threads=1").c_str(), 0);
    int error = 0;
    {
        const QuietStandardError::Hush hush(quiet_);
        error = avcodec_open2(encoder_.get(), codec, nullptr);
    }
    // x264 refuses a second pass at a rate below what the first found the
    // frames need even at its coarsest; it gives no code of its own for it.
    if (error < 0 && encoding.pass == EncodingPass::Second)
        throw Failure(name_ + ": the H.264 encoder would not start its second pass at " +
                      std::to_string(encoding.averageRate / 1000) +
                      " kbit/s, most likely too low a rate for these frames: " + describe(error));
    if (error < 0) fail("cannot start the H.264 encoder", error);

    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = width;
    frame_->height = height;
    if ((error = av_frame_get_buffer(frame_.get(), 0)) < 0) fail("out of memory", error);
}

H264Encoder::~H264Encoder() = default;

void H264Encoder::FreeEncoder::operator()(AVCodecContext* encoder) const {
    const QuietStandardError::Hush hush(*quiet);
    avcodec_free_context(&encoder);
}

void H264Encoder::FreeFrame::operator()(AVFrame* frame) const { av_frame_free(&frame); }

void H264Encoder::FreePacket::operator()(AVPacket* packet) const { av_packet_free(&packet); }

void H264Encoder::fail(const char* what, int error) const {
    throw Failure(name_ + ": " + what + ": " + describe(error));
}

void H264Encoder::send(const AVFrame* frame, Packets& out) {
    int error = 0;
    {
        const QuietStandardError::Hush hush(quiet_);
        error = avcodec_send_frame(encoder_.get(), frame);
    }
    if (error < 0) fail("the H.264 encoder failed", error);
    while ((error = receivePacket()) >= 0) out.take(*packet_);
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) fail("the H.264 encoder failed", error);
}

int H264Encoder::receivePacket() {
    const QuietStandardError::Hush hush(quiet_);
    return avcodec_receive_packet(encoder_.get(), packet_.get());
}

void H264Encoder::encode(const FramePixels& frame, Packets& out) {
    if (frame.width != width_ || frame.height != height_)
        throw Failure(name_ + ": a frame unlike the ones the video was begun with");
    const int error = av_frame_make_writable(frame_.get());
    if (error < 0) fail("out of memory", error);
    convertToYuv420(frame, YuvPlanes{frame_->data[0], frame_->linesize[0], frame_->data[1], frame_->linesize[1],
                                     frame_->data[2], frame_->linesize[2]});
    frame_->pts = sent_++;
    send(frame_.get(), out);
}

void H264Encoder::flush(Packets& out) {
    if (sent_ == 0) throw Failure(name_ + ": a video needs at least one frame");
    send(nullptr, out);
}

void H264Encoder::close() { encoder_.reset(); }

} // namespace ripple::exporter
