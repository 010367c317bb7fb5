/*
 * Reads a whole media file into memory as RGB pictures by way of FFmpeg. readMedia opens the
 * container, sets up a decoder for its one stream, copies the stream's description, then feeds
 * packets in while drain collects the frames, each converted by rgbOf. Palette, RGB, opaque RGBA
 * and 4:2:0 YUV frames are converted; another format, like a failed open, read or decode, ends in
 * fail, which throws with the path in front.
 */
#include "MediaReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace ripple::test {

namespace {

// An error of 0 means there is no FFmpeg code to explain, so the message ends after what;
// otherwise FFmpeg's own text follows.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what, int error = 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (error != 0) av_strerror(error, text, sizeof text);
    throw std::runtime_error(path.string() + ": " + what + (error != 0 ? std::string(": ") + text : ""));
}

// Rounds before clamping, so 255.6 becomes 256 and then 255, and -3.2 becomes 0 instead of
// wrapping round.
std::uint8_t clampByte(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// BT.709, luma 16..235 and colour differences 16..240 back to 0..255.
void yuvToRgb(const AVFrame& frame, RgbPicture& out) {
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* luma = frame.data[0] + y * frame.linesize[0];
        // One colour sample covers two by two pixels: rows 0 and 1 both read chroma row 0, columns
        // 6 and 7 both sample 3. The division must come before the multiplication by linesize, or
        // odd rows would start half a line off.
        const std::uint8_t* cb = frame.data[1] + y / 2 * frame.linesize[1];
        const std::uint8_t* cr = frame.data[2] + y / 2 * frame.linesize[2];
        for (int x = 0; x < frame.width; ++x) {
            // Luma 16 gives 0, and 235 gives 219 * 255 / 219 = 255.
            const double l = (luma[x] - 16) * 255.0 / 219.0;
            const double u = (cb[x / 2] - 128) * 255.0 / 224.0;
            const double v = (cr[x / 2] - 128) * 255.0 / 224.0;
            out.rgb.push_back(clampByte(l + 1.5748 * v));
            out.rgb.push_back(clampByte(l - 0.1873 * u - 0.4681 * v));
            out.rgb.push_back(clampByte(l + 1.8556 * u));
        }
    }
}

RgbPicture rgbOf(const std::filesystem::path& path, const AVFrame& frame) {
    RgbPicture out{frame.width, frame.height, {}};
    out.rgb.reserve(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 3);
    switch (frame.format) {
    case AV_PIX_FMT_PAL8: {
        const auto* palette = reinterpret_cast<const std::uint32_t*>(frame.data[1]); // 0xAARRGGBB words
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const std::uint32_t word = palette[frame.data[0][y * frame.linesize[0] + x]];
                out.rgb.insert(out.rgb.end(), {static_cast<std::uint8_t>(word >> 16),
                                               static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)});
            }
        break;
    }
    case AV_PIX_FMT_RGB24:
    case AV_PIX_FMT_RGBA: {
        // The APNG decoder blends frames, so it gives palette pictures as RGBA.
        const int step = frame.format == AV_PIX_FMT_RGBA ? 4 : 3;
        for (int y = 0; y < frame.height; ++y) {
            const std::uint8_t* row = frame.data[0] + y * frame.linesize[0];
            for (int x = 0; x < frame.width; ++x) {
                // Alpha is dropped below, so a see-through pixel would otherwise pass unnoticed.
                if (step == 4 && row[4 * x + 3] != 255) fail(path, "a pixel that is not opaque");
                out.rgb.insert(out.rgb.end(), row + step * x, row + step * x + 3);
            }
        }
        break;
    }
    case AV_PIX_FMT_YUV420P: yuvToRgb(frame, out); break;
    default: fail(path, std::string("unexpected pixel format ") + av_get_pix_fmt_name(AVPixelFormat(frame.format)));
    }
    return out;
}

} // namespace

MediaStream readMedia(const std::filesystem::path& path) {
    AVFormatContext* opened = nullptr;
    int error = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
    if (error < 0) fail(path, "cannot open", error);
    // Holds the address of opened because avformat_close_input takes a pointer to the pointer.
    // Built once the open has succeeded, it closes the file on return and on a throw from here on.
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> format(&opened, avformat_close_input);
    if ((error = avformat_find_stream_info(opened, nullptr)) < 0) fail(path, "no stream information", error);
    // Packets are sent to the decoder below without a look at their stream index, which is right
    // only for a single stream.
    if (opened->nb_streams != 1) fail(path, std::to_string(opened->nb_streams) + " streams, expected one");
    const AVStream& stream = *opened->streams[0];
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) fail(path, "no decoder");
    AVCodecContext* context = avcodec_alloc_context3(codec);
    const std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> decoder(&context, avcodec_free_context);
    avcodec_parameters_to_context(context, stream.codecpar);
    if ((error = avcodec_open2(context, codec, nullptr)) < 0) fail(path, "cannot open the decoder", error);

    MediaStream out;
    out.codec = codec->name;
    out.width = stream.codecpar->width;
    out.height = stream.codecpar->height;
    out.rateNumerator = stream.avg_frame_rate.num;
    out.rateDenominator = stream.avg_frame_rate.den;
    out.colourSpace = av_color_space_name(stream.codecpar->color_space);
    out.colourRange = av_color_range_name(stream.codecpar->color_range);

    AVPacket* packet = av_packet_alloc();
    const std::unique_ptr<AVPacket*, void (*)(AVPacket**)> packetOwner(&packet, av_packet_free);
    AVFrame* frame = av_frame_alloc();
    const std::unique_ptr<AVFrame*, void (*)(AVFrame**)> frameOwner(&frame, av_frame_free);
    // Takes out the frames the decoder has ready. EAGAIN means it wants another packet and EOF
    // that it is emptied, so both end the loop normally.
    const auto drain = [&] {
        while ((error = avcodec_receive_frame(context, frame)) >= 0) {
            out.pixelFormat = av_get_pix_fmt_name(AVPixelFormat(frame->format));
            out.frames.push_back(rgbOf(path, *frame));
        }
        if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) fail(path, "cannot decode", error);
    };
    while ((error = av_read_frame(opened, packet)) >= 0) {
        error = avcodec_send_packet(context, packet);
        // Released before the error is looked at, and before av_read_frame fills the same packet
        // again.
        av_packet_unref(packet);
        if (error < 0) fail(path, "cannot decode", error);
        drain();
    }
    if (error != AVERROR_EOF) fail(path, "cannot read", error);
    // A null packet tells the decoder that no input follows, so it hands over frames it still
    // holds back; without it the last ones could be missing.
    avcodec_send_packet(context, nullptr);
    drain();
    return out;
}

} // namespace ripple::test
