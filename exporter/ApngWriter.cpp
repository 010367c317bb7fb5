/*
 * Streams frames into an animated PNG. The constructor writes the signature and the chunks that
 * precede picture data. Each write call then adds a frame control chunk and the frame's rows,
 * which pass through row_ into zlib and from there into chunk_, leaving as a data chunk whenever
 * that fills. finish has to come last: it checks the frame count, ends the file and commits it.
 * The frame counter also decides the kind of data chunk, and one sequence counter runs through all
 * frames.
 */
#include "exporter/ApngWriter.h"

#include "exporter/RenderOptions.h"
#include "platform/BigEndian.h"
#include "platform/DefaultPalette.h"
#include "platform/Failure.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace ripple::exporter {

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
// A frame's compressed rows go out in chunks of at most this much, as they
// come: nothing the size of a frame is ever held.
constexpr std::size_t kDataChunkBytes = 256 * 1024;
// Length, type and (in fdAT) the sequence number before a data chunk's data.
constexpr std::size_t kDataChunkOffset = 12;

} // namespace

ApngWriter::ApngWriter(const std::filesystem::path& target, std::int32_t width, std::int32_t height, bool indexed,
                       std::int64_t frames, int zlibLevel)
    : file_(target), width_(width), height_(height), indexed_(indexed), frames_(frames) {
    if (frames < 1) throw Failure(target.string() + ": an animated PNG needs at least one frame");
    // The count goes into a 32-bit field, so 4294967294 is the highest accepted. The check above
    // has already ruled out negative values, which the unsigned cast would turn into huge ones.
    if (static_cast<std::uint64_t>(frames) > std::numeric_limits<std::uint32_t>::max() - 1)
        throw Failure(target.string() + ": too many frames for an animated PNG");
    if (deflateInit(&zlib_, zlibLevel) != Z_OK) throw Failure(target.string() + ": zlib cannot start");

    // One filter byte plus the pixels: 640 RGB pixels need 1 + 640 * 3 = 1921 bytes. The filter
    // byte is set once here, and compressRows writes only behind it.
    row_.resize(1 + static_cast<std::size_t>(width) * (indexed ? 1 : 3));
    row_[0] = kFilterNone;
    chunk_.resize(kDataChunkOffset + kDataChunkBytes + 4);
    control_.reserve(12 + 3 * defaultPalette().size());

    file_.write(kSignature.data(), kSignature.size());
    std::vector<std::uint8_t> header;
    appendBe32(header, static_cast<std::uint32_t>(width));
    appendBe32(header, static_cast<std::uint32_t>(height));
    header.push_back(8); // bits a sample
    header.push_back(indexed ? kColourPalette : kColourRgb);
    header.insert(header.end(), {0, 0, 0}); // deflate, adaptive filtering's set, not interlaced
    writeChunk("IHDR", header.data(), header.size());

    // acTL has to stand before the first IDAT, so the frame count is fixed before any frame is
    // seen; finish holds the caller to it.
    std::vector<std::uint8_t> animation;
    appendBe32(animation, static_cast<std::uint32_t>(frames));
    appendBe32(animation, kPlayForEver);
    writeChunk("acTL", animation.data(), animation.size());

    if (indexed) {
        std::vector<std::uint8_t> palette;
        for (const Colour& c : defaultPalette()) palette.insert(palette.end(), {c.r, c.g, c.b});
        writeChunk("PLTE", palette.data(), palette.size());
    }
}

ApngWriter::~ApngWriter() { deflateEnd(&zlib_); }

void ApngWriter::writeChunk(std::string_view type, const std::uint8_t* data, std::size_t size) {
    control_.clear();
    appendBe32(control_, static_cast<std::uint32_t>(size));
    control_.insert(control_.end(), type.begin(), type.end());
    control_.insert(control_.end(), data, data + size);
    // The CRC covers type and data but not the length, hence the start at byte 4 and the 4 added
    // to size.
    appendBe32(control_, static_cast<std::uint32_t>(crc32(0, control_.data() + 4, static_cast<uInt>(4 + size))));
    file_.write(control_.data(), control_.size());
}

std::uint32_t ApngWriter::nextSequence() {
    if (sequence_ == std::numeric_limits<std::uint32_t>::max())
        throw Failure(file_.target().string() + ": too many chunks for an animated PNG");
    return sequence_++;
}

void ApngWriter::startDataChunk() {
    zlib_.next_out = chunk_.data() + kDataChunkOffset;
    zlib_.avail_out = static_cast<uInt>(kDataChunkBytes);
}

void ApngWriter::writeDataChunk() {
    const std::size_t compressed = kDataChunkBytes - zlib_.avail_out;
    // The first frame is also the still picture that readers without
    // animation show; the others carry a sequence number before their data.
    const bool still = written_ == 0;
    // zlib's output starts at byte 12 in both cases. An fdAT head fills bytes 0 to 11: length,
    // type, sequence number. An IDAT head has no number and needs only 8, so it starts at byte 4.
    // With 100 compressed bytes, size is 100 for IDAT and 104 for fdAT, and the CRC lands at byte
    // 112 of chunk_ either way.
    std::uint8_t* begin = chunk_.data() + (still ? 4 : 0);
    const std::size_t size = compressed + (still ? 0 : 4);
    putBe32(begin, static_cast<std::uint32_t>(size));
    std::copy_n(still ? "IDAT" : "fdAT", 4, begin + 4);
    if (!still) putBe32(begin + 8, nextSequence());
    putBe32(begin + 8 + size, static_cast<std::uint32_t>(crc32(0, begin + 4, static_cast<uInt>(4 + size))));
    file_.write(begin, 12 + size);
    startDataChunk();
}

void ApngWriter::deflateInto(int flush) {
    for (;;) {
        const int result = deflate(&zlib_, flush);
        if (result == Z_STREAM_END) return;
        if (result != Z_OK && result != Z_BUF_ERROR) throw Failure(file_.target().string() + ": zlib failed");
        // A full buffer may mean that zlib still holds output, so it is emptied and deflate is
        // called again, even when all input is taken.
        if (zlib_.avail_out == 0) {
            writeDataChunk();
            continue;
        }
        if (flush == Z_NO_FLUSH && zlib_.avail_in == 0) return; // all taken, room left
        // Z_BUF_ERROR means no progress was possible. After a chunk was written and no input is
        // left, that is harmless and the line above returns. Here there was room for output, so
        // another call would loop without end.
        if (result == Z_BUF_ERROR) throw Failure(file_.target().string() + ": zlib failed");
    }
}

void ApngWriter::writeFrameControl() {
    std::array<std::uint8_t, 26> control{};
    // Taken before the frame's data, because sequence numbers must rise in file order. If the
    // second frame fits one chunk, the numbers run: fcTL 0, IDAT none, fcTL 1, fdAT 2, fcTL 3.
    putBe32(&control[0], nextSequence());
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

void ApngWriter::compressRows(const FramePixels& frame) {
    // Every frame is a complete zlib stream of its own; the reset keeps the compression level and
    // the allocated state.
    deflateReset(&zlib_);
    startDataChunk();
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::uint8_t* row = frame.row(y);
        std::uint8_t* out = row_.data() + 1; // after the filter byte
        if (indexed_) {
            std::copy_n(row, width_, out);
        } else {
            const auto* words = reinterpret_cast<const std::uint32_t*>(row);
            for (std::int32_t x = 0; x < width_; ++x) {
                // A word holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
                // 0x00112233 goes out as 11 22 33.
                const std::uint32_t word = words[x];
                *out++ = static_cast<std::uint8_t>(word >> 16);
                *out++ = static_cast<std::uint8_t>(word >> 8);
                *out++ = static_cast<std::uint8_t>(word);
            }
        }
        zlib_.next_in = row_.data();
        zlib_.avail_in = static_cast<uInt>(row_.size());
        // Returns only once zlib has taken the whole row, so row_ can be refilled for the next
        // one.
        deflateInto(Z_NO_FLUSH);
    }
    deflateInto(Z_FINISH);
    // Writes the last, partly filled chunk. When the stream ended just as a chunk had gone out,
    // nothing is left and no empty chunk is added.
    if (zlib_.avail_out != kDataChunkBytes) writeDataChunk();
}

void ApngWriter::write(const FramePixels& frame) {
    if (frame.width != width_ || frame.height != height_ || frame.indexed != indexed_ || written_ == frames_)
        throw Failure(file_.target().string() + ": a frame unlike the ones the animated PNG was begun with");
    writeFrameControl();
    compressRows(frame);
    // Counted only after all the frame's chunks are out: writeDataChunk takes zero to mean the
    // first frame, whose chunks must all be IDAT.
    ++written_;
}

void ApngWriter::finish() {
    if (written_ != frames_)
        throw Failure(file_.target().string() + ": " + std::to_string(written_) + " frames written of the " +
                      std::to_string(frames_) + " announced");
    // Reached only with the announced number of frames; a failed check leaves the file
    // uncommitted.
    writeChunk("IEND", nullptr, 0);
    file_.commit();
}

} // namespace ripple::exporter
