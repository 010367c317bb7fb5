/*
 * Muxes H.264 packets into a staged MP4 file. The constructor sets up muxer, encoder and header in
 * that order; write() then passes a frame to the encoder, which calls take() for each packet that
 * is ready, so one frame may yield none or several. seal() drains the encoder and closes the file,
 * and commit() gives it the target's name.
 */
#include "exporter/Mp4Writer.h"

#include "platform/Failure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace ripple::exporter {

namespace {

std::string describe(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

} // namespace

Mp4Writer::Mp4Writer(const std::filesystem::path& target, std::int32_t width, std::int32_t height,
                     const VideoEncoding& encoding)
    : file_(target) {
    // The muxer opens the file itself, for writing and for moving the index
    // to the front: by the descriptor's name, so it is the file made.
    const std::string staging = file_.descriptorPath().string();
    AVFormatContext* format = nullptr;
    int error = avformat_alloc_output_context2(&format, nullptr, "mp4", staging.c_str());
    format_.reset(format);
    if (error < 0) fail("cannot start the MP4 muxer", error);
    stream_ = avformat_new_stream(format_.get(), nullptr);
    if (stream_ == nullptr) fail("out of memory", AVERROR(ENOMEM));

    // The encoder comes after the muxer, whose format flags decide where the stream's parameters
    // go, and before the header, which needs the parameters copied from the opened encoder.
    encoder_.emplace(target.string(), width, height, encoding, (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0);
    if ((error = avcodec_parameters_from_context(stream_->codecpar, &encoder_->context())) < 0)
        fail("cannot start the H.264 encoder", error);
    // Only a proposal: avformat_write_header may choose another time base for the stream, which is
    // why take() rescales every packet.
    stream_->time_base = encoder_->context().time_base;
    stream_->avg_frame_rate = encoder_->context().framerate;

    if ((error = avio_open(&format_->pb, staging.c_str(), AVIO_FLAG_WRITE)) < 0) fail("cannot write", error);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    error = avformat_write_header(format_.get(), &options);
    // The muxer leaves the options it did not use in the dictionary, so it is freed before the
    // error is looked at, on success and failure alike.
    av_dict_free(&options);
    if (error < 0) fail("cannot write", error);
}

Mp4Writer::~Mp4Writer() = default;

void Mp4Writer::CloseFormat::operator()(AVFormatContext* format) const {
    // avformat_free_context does not close the file, so that is done here first. After seal(), or
    // when the constructor failed before avio_open, pb is null and avio_closep does nothing.
    avio_closep(&format->pb);
    avformat_free_context(format);
}

void Mp4Writer::fail(const char* what, int error) const {
    throw Failure(file_.target().string() + ": " + what + ": " + describe(error));
}

void Mp4Writer::take(AVPacket& packet) {
    // Timestamps arrive counted in frames. If the stream's time base is 1/15360, for example,
    // frame 2 at 1/60 becomes 512.
    av_packet_rescale_ts(&packet, encoder_->context().time_base, stream_->time_base);
    packet.stream_index = stream_->index;
    const int error = av_interleaved_write_frame(format_.get(), &packet); // takes the packet's data
    if (error < 0) fail("cannot write", error);
}

// A write the buffer held back may have failed without a frame to say so.
void Mp4Writer::checkWritten() const {
    // Reads pb, so it may be called only while the file is open, which means before seal() closes
    // it.
    if (format_->pb->error < 0) fail("cannot write", format_->pb->error);
}

void Mp4Writer::write(const FramePixels& frame) {
    encoder_->encode(frame, *this);
    checkWritten();
}

std::uint64_t Mp4Writer::seal() {
    encoder_->flush(*this);
    checkWritten();
    // Writes the index, so it must follow the last packet from the flush.
    int error = av_write_trailer(format_.get());
    if (error < 0) fail("cannot write", error);
    // Closing writes out what is still buffered; its error is the last chance to notice a full
    // disk, and the size taken below would be short without it.
    error = avio_closep(&format_->pb);
    if (error < 0) fail("cannot write", error);
    struct stat status {};
    if (::stat(file_.descriptorPath().c_str(), &status) != 0) fail("cannot write", AVERROR(errno));
    return static_cast<std::uint64_t>(status.st_size);
}

void Mp4Writer::commit() { file_.commit(); }

void Mp4Writer::finish() {
    seal();
    commit();
}

} // namespace ripple::exporter
