/*
 * Decodes a video with FFmpeg and measures how far each frame lies from the BMP of the same
 * number. For each decoded frame, ReferencePlanes loads that BMP and converts it to the same three
 * planes, and compare adds the squared differences to Totals. Only sums and the worst figure are
 * kept, so the work buffers stay the same size however long the video is. decibels turns the sums
 * into the final figures once the decoder has been emptied.
 */
#include "tools/measuring/video-bench/VideoPsnr.h"

#include "exporter/FrameSink.h"
#include "exporter/YuvConversion.h"
#include "platform/Failure.h"

#include <QImage>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ripple::tools {

namespace {

// Error 0 means there is no FFmpeg code to explain, so the message ends after what. Being
// noreturn, it lets callers use a pointer or stream index straight after the check that calls it.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what, int error = 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (error != 0) av_strerror(error, text, sizeof text);
    throw Failure(path.string() + ": " + what + (error != 0 ? std::string(": ") + text : ""));
}

// For 8-bit samples with a peak of 255: a mean squared error of 1 gives about 48.1 dB, and 4 gives
// about 42.1. A mean of 0 would divide by zero, so exact pictures get 99. samples must not be 0.
double decibels(double squares, double samples) {
    const double mean = squares / samples;
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// Pads to four digits and lets longer numbers grow: 7 gives frame-0007.bmp, 12345 gives
// frame-12345.bmp. The size test keeps the unsigned subtraction from wrapping.
std::filesystem::path frameName(const std::filesystem::path& folder, std::int64_t index) {
    std::string number = std::to_string(index);
    if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
    return folder / ("frame-" + number + ".bmp");
}

// The exact frame in the video's planes.
class ReferencePlanes {
public:
    // Each chroma plane holds a quarter of the luma samples: 1920x1080 needs 2073600 in y_ and
    // 518400 each in u_ and v_.
    ReferencePlanes(std::int32_t width, std::int32_t height)
        : width_(width), height_(height), y_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
          u_(y_.size() / 4), v_(y_.size() / 4) {}

    // Overwrites the previous frame's planes. The size is checked before converting because the
    // buffers were sized once, from the video.
    void load(const std::filesystem::path& bmp) {
        const QImage read(QString::fromStdString(bmp.string()));
        if (read.isNull()) fail(bmp, "cannot read the frame");
        if (read.width() != width_ || read.height() != height_) fail(bmp, "a frame of another size than the video");
        const QImage rgb = read.convertToFormat(QImage::Format_RGB32);
        // pixels points into rgb's memory, so rgb has to outlive the conversion.
        const exporter::FramePixels pixels{rgb.width(), rgb.height(), rgb.bytesPerLine(), rgb.constBits(), false};
        exporter::convertToYuv420(pixels, {y_.data(), width_, u_.data(), width_ / 2, v_.data(), width_ / 2});
    }

    const std::uint8_t* plane(int index) const { return index == 0 ? y_.data() : index == 1 ? u_.data() : v_.data(); }
    std::int32_t pitch(int index) const { return index == 0 ? width_ : width_ / 2; }

private:
    std::int32_t width_;
    std::int32_t height_;
    // y_ has to stay first: members are initialised in this order, and u_ and v_ take their size
    // from it.
    std::vector<std::uint8_t> y_, u_, v_;
};

struct Totals {
    double squares[3] = {};
    double samples[3] = {};
    double worstFrame = 99;
    std::int64_t frames = 0;
};

// Adds one frame to the totals per plane, and rates the frame itself over all three planes
// together for worstFrame.
void compare(const AVFrame& decoded, const ReferencePlanes& reference, Totals& totals) {
    double frameSquares = 0;
    double frameSamples = 0;
    for (int plane = 0; plane < 3; ++plane) {
        const int width = plane == 0 ? decoded.width : decoded.width / 2;
        const int height = plane == 0 ? decoded.height : decoded.height / 2;
        double squares = 0;
        for (int y = 0; y < height; ++y) {
            // A decoded row can be padded, so rows are stepped by linesize while only width
            // samples are compared.
            const std::uint8_t* got = decoded.data[plane] + y * decoded.linesize[plane];
            const std::uint8_t* want = reference.plane(plane) + y * reference.pitch(plane);
            for (int x = 0; x < width; ++x) {
                const double d = static_cast<double>(got[x]) - static_cast<double>(want[x]);
                squares += d * d;
            }
        }
        totals.squares[plane] += squares;
        totals.samples[plane] += static_cast<double>(width) * height;
        frameSquares += squares;
        frameSamples += static_cast<double>(width) * height;
    }
    totals.worstFrame = std::min(totals.worstFrame, decibels(frameSquares, frameSamples));
}

} // namespace

VideoPsnr measureVideoPsnr(const std::filesystem::path& video, const std::filesystem::path& frames) {
    AVFormatContext* opened = nullptr;
    int error = avformat_open_input(&opened, video.c_str(), nullptr, nullptr);
    if (error < 0) fail(video, "cannot open", error);
    // Holds the address of opened, since FFmpeg's closing function takes a pointer to the pointer.
    // The guards below work the same way and release on every return or throw.
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> format(&opened, avformat_close_input);
    if ((error = avformat_find_stream_info(opened, nullptr)) < 0) fail(video, "no stream information", error);
    const int index = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) fail(video, "no video stream", index);
    const AVCodecParameters& parameters = *opened->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) fail(video, "no decoder");
    AVCodecContext* context = avcodec_alloc_context3(codec);
    const std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> decoder(&context, avcodec_free_context);
    if (context == nullptr) fail(video, "out of memory");
    avcodec_parameters_to_context(context, &parameters);
    if ((error = avcodec_open2(context, codec, nullptr)) < 0) fail(video, "cannot open the decoder", error);

    ReferencePlanes reference(parameters.width, parameters.height);
    Totals totals;
    AVPacket* packet = av_packet_alloc();
    const std::unique_ptr<AVPacket*, void (*)(AVPacket**)> packetOwner(&packet, av_packet_free);
    AVFrame* frame = av_frame_alloc();
    const std::unique_ptr<AVFrame*, void (*)(AVFrame**)> frameOwner(&frame, av_frame_free);
    if (packet == nullptr || frame == nullptr) fail(video, "out of memory");
    // Takes every frame the decoder has ready. EAGAIN (it wants another packet) and EOF (it is
    // empty) are the normal ends.
    const auto drain = [&] {
        while ((error = avcodec_receive_frame(context, frame)) >= 0) {
            if (frame->format != AV_PIX_FMT_YUV420P) fail(video, "not a yuv420p video");
            // Counting before the load makes the first frame number 1, matching frame-0001.bmp.
            reference.load(frameName(frames, ++totals.frames));
            compare(*frame, reference, totals);
        }
        if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) fail(video, "cannot decode", error);
    };
    while ((error = av_read_frame(opened, packet)) >= 0) {
        if (packet->stream_index == index) error = avcodec_send_packet(context, packet);
        // The packet is released before the error is looked at, so packets of other streams and
        // failed ones are released too.
        av_packet_unref(packet);
        if (error < 0) fail(video, "cannot decode", error);
        drain();
    }
    if (error != AVERROR_EOF) fail(video, "cannot read", error);
    // A null packet tells the decoder that the input has ended, so that it hands over the frames
    // it still holds back.
    avcodec_send_packet(context, nullptr);
    drain();
    if (totals.frames == 0) fail(video, "no frames");
    // After 250 decoded frames, an existing frame-0251.bmp means the video is short. The opposite
    // case, a BMP missing for a decoded frame, already fails in load.
    if (std::filesystem::exists(frameName(frames, totals.frames + 1)))
        fail(video, "fewer frames than " + frames.string() + " holds");

    VideoPsnr result;
    result.frames = totals.frames;
    result.luma = decibels(totals.squares[0], totals.samples[0]);
    // Pools the sums instead of averaging three figures, so luma, with four of every six samples,
    // weighs most.
    result.all = decibels(totals.squares[0] + totals.squares[1] + totals.squares[2],
                          totals.samples[0] + totals.samples[1] + totals.samples[2]);
    result.worstFrame = totals.worstFrame;
    return result;
}

} // namespace ripple::tools
