/*
 * Writes an animated PNG frame by frame, with the frame count fixed before the first one. The
 * constructor checks the limits, sizes the buffers and writes the chunks that precede the
 * pictures; each write() then compresses one frame and adds its control and data chunks, and
 * finish() closes the stream and commits the file. The row, compression and chunk buffers and the
 * zlib state are reused from frame to frame. One sequence counter runs through control and data
 * chunks alike, so chunks must go out in the order they are numbered.
 */
#include "tools/ApngWriter.h"

#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "tools/RenderOptions.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace ripple::tools {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kColourPalette = 3;
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint16_t kDelayNumerator = 1;
constexpr std::uint16_t kDelayDenominator = kFramesPerSecond; // a frame lasts 1/60 s
constexpr std::uint8_t kDisposeNone = 0;
constexpr std::uint8_t kBlendSource = 0;
constexpr std::uint32_t kPlayForEver = 0;
constexpr std::uint64_t kMaxChunkData = 0x7FFFFFFF; // PNG's limit on a chunk's length

// PNG stores integers high byte first: 258 is appended as 0, 0, 1, 2.
void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The same byte order, but over four bytes that already exist; at must have room for them.
void putBe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

} // namespace

ApngWriter::ApngWriter(const std::filesystem::path& target, std::int32_t width, std::int32_t height, bool indexed,
                       std::int64_t frames, int zlibLevel)
    : file_(target), width_(width), height_(height), indexed_(indexed), frames_(frames) {
    if (frames < 1) throw Failure(target.string() + ": an animated PNG needs at least one frame");
    if (static_cast<std::uint64_t>(frames) > std::numeric_limits<std::uint32_t>::max() - 1)
        throw Failure(target.string() + ": too many frames for an animated PNG");
    if (deflateInit(&zlib_, zlibLevel) != Z_OK) throw Failure(target.string() + ": zlib cannot start");

    // Each row starts with its filter byte: a row 4 pixels wide takes 5 bytes indexed and 13 in
    // RGB.
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * (indexed ? 1 : 3);
    rows_.resize(rowBytes * static_cast<std::size_t>(height));
    // The worst case for a whole frame, so that compress() can finish in a single deflate call
    // without growing its output.
    const uLong bound = deflateBound(&zlib_, static_cast<uLong>(rows_.size()));
    // The 4 is the sequence number that shares the chunk with the compressed data. Testing the
    // bound refuses an oversized picture here instead of midway through the animation.
    if (4 + static_cast<std::uint64_t>(bound) > kMaxChunkData)
        throw Failure(target.string() + ": a frame of " + std::to_string(width) + "x" + std::to_string(height) +
                      " is too large for an animated PNG");
    compressed_.resize(4 + bound);
    // A chunk adds 12 bytes to its data: length, type and checksum, 4 each.
    chunk_.reserve(12 + compressed_.size());

    file_.write(kSignature.data(), kSignature.size());
    std::vector<std::uint8_t> header;
    appendBe32(header, static_cast<std::uint32_t>(width));
    appendBe32(header, static_cast<std::uint32_t>(height));
    header.push_back(8); // bits a sample
    header.push_back(indexed ? kColourPalette : kColourRgb);
    header.insert(header.end(), {0, 0, 0}); // deflate, adaptive filtering's set, not interlaced
    writeChunk("IHDR", header.data(), header.size());

    std::vector<std::uint8_t> animation;
    appendBe32(animation, static_cast<std::uint32_t>(frames));
    appendBe32(animation, kPlayForEver);
    writeChunk("acTL", animation.data(), animation.size());

    // The palette has to stand before the first picture data. Indexed pixels are stored unchanged,
    // so their values are positions in this table.
    if (indexed) {
        std::vector<std::uint8_t> palette;
        for (const Colour& c : defaultPalette()) palette.insert(palette.end(), {c.r, c.g, c.b});
        writeChunk("PLTE", palette.data(), palette.size());
    }
}

ApngWriter::~ApngWriter() { deflateEnd(&zlib_); }

// Assembles the whole chunk in chunk_ before writing it. With size 0 data may be null, as for the
// closing IEND.
void ApngWriter::writeChunk(std::string_view type, const std::uint8_t* data, std::size_t size) {
    chunk_.clear();
    appendBe32(chunk_, static_cast<std::uint32_t>(size));
    chunk_.insert(chunk_.end(), type.begin(), type.end());
    chunk_.insert(chunk_.end(), data, data + size);
    // The checksum covers type and data but not the length, hence the start at byte 4 and the 4
    // added to size.
    appendBe32(chunk_, static_cast<std::uint32_t>(crc32(0, chunk_.data() + 4, static_cast<uInt>(4 + size))));
    file_.write(chunk_.data(), chunk_.size());
}

// Takes the next sequence number, so it must run exactly once per frame, just before that frame's
// data.
void ApngWriter::writeFrameControl() {
    // Zero-filled, which already sets the two offsets in bytes 12 to 19.
    std::array<std::uint8_t, 26> control{};
    putBe32(&control[0], sequence_++);
    putBe32(&control[4], static_cast<std::uint32_t>(width_));
    putBe32(&control[8], static_cast<std::uint32_t>(height_));
    // The frame covers the whole picture: offsets 0, 0.
    control[20] = kDelayNumerator >> 8;
    control[21] = kDelayNumerator & 0xFF;
    control[22] = kDelayDenominator >> 8;
    control[23] = kDelayDenominator & 0xFF;
    control[24] = kDisposeNone;
    control[25] = kBlendSource;
    writeChunk("fcTL", control.data(), control.size());
}

void ApngWriter::compress(const FramePixels& frame) {
    std::uint8_t* out = rows_.data();
    for (std::int32_t y = 0; y < height_; ++y) {
        *out++ = kFilterNone;
        const std::uint8_t* row = frame.row(y);
        if (indexed_) {
            out = std::copy_n(row, width_, out);
            continue;
        }
        // A pixel is one 32-bit word with red in bits 16 to 23; the top byte is dropped.
        // 0x00123456 becomes 0x12, 0x34, 0x56.
        const auto* words = reinterpret_cast<const std::uint32_t*>(row);
        for (std::int32_t x = 0; x < width_; ++x) {
            const std::uint32_t word = words[x];
            *out++ = static_cast<std::uint8_t>(word >> 16);
            *out++ = static_cast<std::uint8_t>(word >> 8);
            *out++ = static_cast<std::uint8_t>(word);
        }
    }
    // Every frame is a zlib stream of its own; the reset also sets total_out back to zero but
    // keeps the compression level.
    deflateReset(&zlib_);
    zlib_.next_in = rows_.data();
    zlib_.avail_in = static_cast<uInt>(rows_.size());
    zlib_.next_out = compressed_.data() + 4;
    zlib_.avail_out = static_cast<uInt>(compressed_.size() - 4);
    if (deflate(&zlib_, Z_FINISH) != Z_STREAM_END) throw Failure(file_.target().string() + ": zlib failed");
}

void ApngWriter::write(const FramePixels& frame) {
    // Also refuses a frame beyond the announced count, before anything of it reaches the file.
    if (frame.width != width_ || frame.height != height_ || frame.indexed != indexed_ || written_ == frames_)
        throw Failure(file_.target().string() + ": a frame unlike the ones the animated PNG was begun with");
    // Compressing first means that a zlib failure leaves no control chunk without its picture.
    compress(frame);
    writeFrameControl();
    const std::size_t streamBytes = static_cast<std::size_t>(zlib_.total_out);
    // The first frame is also the still picture that readers without
    // animation show; the others carry the sequence number before their data.
    if (written_ == 0) {
        writeChunk("IDAT", compressed_.data() + 4, streamBytes);
    } else {
        // The number fills the 4 bytes kept free before the stream, so nothing is moved. Three
        // frames number their chunks: control 0, control 1, data 2, control 3, data 4.
        putBe32(compressed_.data(), sequence_++);
        writeChunk("fdAT", compressed_.data(), 4 + streamBytes);
    }
    ++written_;
}

void ApngWriter::finish() {
    // The count already stands in the acTL chunk, so a shortfall fails here and the file is not
    // committed.
    if (written_ != frames_)
        throw Failure(file_.target().string() + ": " + std::to_string(written_) + " frames written of the " +
                      std::to_string(frames_) + " announced");
    writeChunk("IEND", nullptr, 0);
    file_.commit();
}

} // namespace ripple::tools
