/*
 * Checks a PNG in one pass over its chunks and gathers what decoding it needs: the header's
 * fields, the transparent colour, the orientation, the length and, when worth it, a reduced copy
 * for the reader. ChunkWalk verifies a chunk's frame and checksum, then judges it by its name and
 * by what came before it. Image data goes on to ImageDataCheck, which inflates it and counts rows
 * against the size in the header, so the header must come first. Chunks withheld from the reader
 * pass through leaveOut. Whatever is refused is raised as a Failure.
 */
#include "platform/qt/bitmap/PngStructure.h"

#include "platform/BigEndian.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/qt/bitmap/CopyOnFirstChange.h"
#include "platform/qt/bitmap/ExifOrientation.h"
#include "platform/qt/bitmap/PictureSizeCheck.h"
#include "platform/qt/bitmap/StructureFailure.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace ripple::qt {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kChunkFrame = 12; // length, name and checksum around the data
constexpr std::uint32_t kMaxChunkLength = 0x7fffffff;
// The reader's library tolerates image data that inflates to more than the
// picture needs; beyond this much it is not worth inflating to find out.
constexpr std::uint64_t kToleratedExcess = 64 * 1024;
constexpr std::uint8_t kLastFilterType = 4;

[[noreturn]] void fail(const std::string& reason) { throw Failure(reason); }

bool isLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The fifth bit of the first letter is clear in the name of a chunk that a
// reader may not skip.
bool isCritical(std::string_view name) { return (static_cast<std::uint8_t>(name[0]) & 0x20) == 0; }

// Grey and palette pictures take the default: one sample a pixel, which for a palette is an index.
// Unknown types never get this far, since readHeader refuses them before any row is measured.
std::uint8_t channelsOf(std::uint8_t colourType) {
    switch (colourType) {
    case kPngRgb: return 3;
    case kPngGreyAlpha: return 2;
    case kPngRgba: return 4;
    default: return 1;
    }
}

// An unknown colour type allows no depth at all, which is how readHeader refuses it.
bool depthAllowed(std::uint8_t colourType, std::uint8_t depth) {
    switch (colourType) {
    case kPngGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPngPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgba: return depth == 8 || depth == 16;
    default: return false;
    }
}

PngLayout readHeader(std::span<const std::uint8_t> data) {
    if (data.size() != 13) fail("header chunk holds " + decimal(data.size()) + " bytes instead of 13");
    PngLayout layout;
    layout.width = readBe32(data, 0);
    layout.height = readBe32(data, 4);
    layout.bitDepth = data[8];
    layout.colourType = data[9];
    // PNG holds sides to the same 31 bits as chunk lengths, hence the shared constant.
    if (layout.width > kMaxChunkLength || layout.height > kMaxChunkLength)
        fail("header declares " + decimal(layout.width) + " x " + decimal(layout.height) + " pixels");
    checkPictureSize(layout.width, layout.height);
    if (!depthAllowed(layout.colourType, layout.bitDepth))
        fail("unsupported colour type " + decimal(layout.colourType) + " at " + decimal(layout.bitDepth) + " bits");
    if (data[10] != 0) fail("unsupported compression method " + decimal(data[10]));
    if (data[11] != 0) fail("unsupported filter method " + decimal(data[11]));
    if (data[12] > 1) fail("unsupported interlace method " + decimal(data[12]));
    layout.interlaced = data[12] == 1;
    return layout;
}

// Follows the inflated image data row by row, as the reader will: every row
// starts with a filter type, and the data must reach the end of the last
// row of the last pass.
class ImageDataCheck {
public:
    // Works out the rows to expect, one entry for each pass that has pixels. An interlaced picture
    // is stored as seven smaller ones, each with its own row length.
    explicit ImageDataCheck(const PngLayout& layout) {
        struct Pass {
            std::uint32_t x0, y0, dx, dy;
        };
        static constexpr std::array<Pass, 7> kAdam7{
            {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
        static constexpr std::array<Pass, 1> kWhole{{{0, 0, 1, 1}}};
        const std::span<const Pass> passes = layout.interlaced ? std::span<const Pass>(kAdam7) : kWhole;
        const std::uint64_t bitsPerPixel = std::uint64_t{channelsOf(layout.colourType)} * layout.bitDepth;
        for (const Pass& p : passes) {
            // Counts the pass's columns, rounding up. For the second pass (x0 4, dx 8) a width of
            // 5 gives (5 - 4 + 7) / 8 = 1. A width of 4 gives 0 by the comparison, without which
            // the unsigned subtraction could wrap for narrower pictures.
            const std::uint64_t w = layout.width > p.x0 ? (layout.width - p.x0 + p.dx - 1) / p.dx : 0;
            const std::uint64_t h = layout.height > p.y0 ? (layout.height - p.y0 + p.dy - 1) / p.dy : 0;
            // A pass without pixels has no bytes in the stream, not even filter types, so it must
            // not be expected.
            if (w == 0 || h == 0) continue;
            // One byte of filter type, then the pixels rounded up to whole bytes: 10 pixels of 1
            // bit take 1 + 17 / 8 = 3 bytes.
            rows_.push_back({1 + (w * bitsPerPixel + 7) / 8, h});
            totalRows_ += h;
        }
        stream_.zalloc = Z_NULL;
        stream_.zfree = Z_NULL;
        stream_.opaque = Z_NULL;
        stream_.next_in = Z_NULL;
        stream_.avail_in = 0;
        // The largest window: the reader accepts streams whose header claims
        // a smaller one than they use.
        if (inflateInit2(&stream_, 15) != Z_OK) fail("not enough memory to check the image data");
    }

    ~ImageDataCheck() { inflateEnd(&stream_); }
    // The zlib state belongs to one stream; a copy would end it a second time.
    ImageDataCheck(const ImageDataCheck&) = delete;
    ImageDataCheck& operator=(const ImageDataCheck&) = delete;

    // One zlib stream runs through all the image data chunks, so the inflating state and the place
    // in the row carry over from call to call.
    void feed(std::span<const std::uint8_t> data) {
        // After its end the reader ignores the rest of the stream.
        if (ended_ || data.empty()) return;
        // zlib declares its input without const but does not write to it. The data must stay in
        // place only until the loop ends, when all of it is used or the stream is over.
        stream_.next_in = const_cast<Bytef*>(data.data());
        stream_.avail_in = static_cast<uInt>(data.size());
        while (stream_.avail_in > 0 && !ended_) {
            stream_.next_out = out_.data();
            stream_.avail_out = static_cast<uInt>(out_.size());
            const int status = inflate(&stream_, Z_NO_FLUSH);
            // Follows the output before judging the status, so that a bad filter type ahead of the
            // corrupt spot is what gets reported. Z_BUF_ERROR passes below because it only means
            // that no progress was possible.
            follow(std::span<const std::uint8_t>(out_.data(), out_.size() - stream_.avail_out));
            if (status == Z_STREAM_END) {
                ended_ = true;
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                // The message can be null, as when the stream asks for a preset dictionary, which
                // is refused here too.
                fail(std::string("image data is corrupt (") + (stream_.msg ? stream_.msg : "cannot be inflated") + ")");
            }
        }
    }

    // Asks only that every row is whole: a stream that lacks its closing checksum passes once the
    // last row is complete. Call it after the last chunk is fed.
    void finish() const {
        if (pass_ < rows_.size())
            failTruncated("the image data ends in row " + decimal(rowsDone_ + 1) + " of " + decimal(totalRows_));
    }

private:
    struct PassRows {
        std::uint64_t bytes; // a row's, with its filter type
        std::uint64_t count;
    };

    // Output is cut wherever the buffer or a chunk ends, not at rows. With rows of 31 bytes, 40
    // bytes finish one row and leave inRow_ at 9; the next call takes the other 22 first.
    void follow(std::span<const std::uint8_t> out) {
        while (!out.empty()) {
            if (pass_ == rows_.size()) {
                excess_ += out.size();
                if (excess_ > kToleratedExcess) fail("image data is longer than the picture");
                return;
            }
            // Only a row's first byte is a filter type; the same value further on is pixel data.
            if (inRow_ == 0 && out[0] > kLastFilterType)
                fail("row " + decimal(rowsDone_ + 1) + " of the image data has unknown filter type " + decimal(out[0]));
            const std::uint64_t take = std::min<std::uint64_t>(rows_[pass_].bytes - inRow_, out.size());
            inRow_ += take;
            out = out.subspan(static_cast<std::size_t>(take));
            if (inRow_ < rows_[pass_].bytes) continue;
            inRow_ = 0;
            // rowsDone_ runs on across passes for the messages, while row_ starts again with each
            // pass.
            ++rowsDone_;
            if (++row_ == rows_[pass_].count) {
                row_ = 0;
                ++pass_;
            }
        }
    }

    std::vector<PassRows> rows_;
    std::uint64_t totalRows_ = 0;
    std::size_t pass_ = 0;
    std::uint64_t row_ = 0;
    std::uint64_t rowsDone_ = 0;
    std::uint64_t inRow_ = 0;
    std::uint64_t excess_ = 0;
    bool ended_ = false;
    z_stream stream_{};
    std::array<std::uint8_t, 64 * 1024> out_{};
};

} // namespace

bool looksLikePng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

namespace {

// The ancillary chunks that change what the reader makes of the picture:
// its colour space. The reader's library uses the first of each.
constexpr std::array<std::string_view, 4> kColourSpaceChunks{"gAMA", "cHRM", "sRGB", "iCCP"};

// The one pass over the chunks. The reader is given a copy of the file once
// the chunks it is not given make one worth it; until then they are only
// noted, so that the copy, begun at the chunk that decides it, leaves them
// out too. No more than kMaxPngUnneededChunks of them can wait so: any more
// decide the copy, as does any transparency chunk.
class ChunkWalk {
public:
    explicit ChunkWalk(std::span<const std::uint8_t> bytes) : bytes_(bytes), copy_(bytes) {}

    PngLayout walk() {
        if (!looksLikePng(bytes_)) fail("not a PNG file");
        for (pos_ = kSignature.size();;) {
            if (pos_ == bytes_.size()) failTruncated("no IEND chunk");
            // Eight bytes are the length and the name, which must be there before either is read.
            if (bytes_.size() - pos_ < 8) failTruncated("a chunk at byte " + decimal(pos_) + " is cut");
            const std::uint32_t length = readBe32(bytes_, pos_);
            const std::string_view name(reinterpret_cast<const char*>(bytes_.data() + pos_ + 4), 4);
            const auto where = [this] { return " at byte " + decimal(pos_); };
            if (!std::all_of(name.begin(), name.end(), [](char c) { return isLetter(static_cast<std::uint8_t>(c)); }))
                fail("malformed chunk name" + where());
            if (length > kMaxChunkLength)
                fail("chunk " + std::string(name) + where() + " declares an impossible length " + decimal(length));
            // Compares against the bytes left instead of adding to pos_, and widens the length
            // first, so no declared length can overflow the sum. The 4 is the checksum.
            if (bytes_.size() - pos_ - 8 < std::uint64_t{length} + 4)
                failTruncated("chunk " + std::string(name) + where() + " needs " + decimal(length + kChunkFrame) +
                              " bytes, " + decimal(bytes_.size() - pos_) + " present");
            const std::span<const std::uint8_t> data = bytes_.subspan(pos_ + 8, length);
            // The checksum covers the name and the data but not the length. The limit on length
            // above keeps length + 4 within 32 bits.
            const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes_.data() + pos_ + 4, length + 4);
            if (crc != readBe32(bytes_, pos_ + 8 + length))
                fail("chunk " + std::string(name) + where() + " is damaged (wrong checksum)");
            const std::size_t end = pos_ + kChunkFrame + length;
            if (name == "IEND") {
                // Either flag proves that an IDAT chunk was accepted, and so that imageData_
                // exists for the next line.
                if (!inImageData_ && !afterImageData_) fail("no image data");
                imageData_->finish();
                layout_.length = end;
                layout_.decoderInput = copy_.finish(end);
                return layout_;
            }
            // pos_ must still point at this chunk here: countUnneeded reads its length there
            // again, and leaveOut takes it as the start of the range.
            if (!readChunk(name, data, where)) leaveOut(end);
            pos_ = end;
        }
    }

private:
    // Whether the reader is given the chunk.
    template <class Where>
    bool readChunk(std::string_view name, std::span<const std::uint8_t> data, const Where& where) {
        const bool isImageData = name == "IDAT";
        // The first other chunk closes the run of image data for good; an IDAT after it is refused
        // below.
        if (inImageData_ && !isImageData) {
            inImageData_ = false;
            afterImageData_ = true;
        }
        // The header is known by its place right after the signature. It sets layout_ and creates
        // imageData_, which later chunks rely on.
        if (pos_ == kSignature.size()) {
            if (name != "IHDR") fail("the first chunk is " + std::string(name) + ", not the header");
            layout_ = readHeader(data);
            imageData_.emplace(layout_);
        } else if (name == "IHDR") {
            fail("second header chunk" + where());
        } else if (name == "PLTE") {
            if (havePalette_) fail("second palette" + where());
            if (inImageData_ || afterImageData_) fail("palette after the image data");
            // Three bytes an entry and at most 256 entries, so 768 bytes at most.
            if (layout_.colourType == kPngPalette && (data.empty() || data.size() % 3 != 0 || data.size() > 3 * 256))
                fail("palette of " + decimal(data.size()) + " bytes");
            havePalette_ = true;
        } else if (isImageData) {
            if (afterImageData_) fail("image data is split by other chunks" + where());
            if (layout_.colourType == kPngPalette && !havePalette_) fail("image data before the palette");
            inImageData_ = true;
            imageData_->feed(data);
        } else if (name == "tRNS") {
            // With a palette this chunk gives the entries their transparency, and the reader
            // applies it.
            if (layout_.colourType == kPngPalette) return true;
            readColourKey(data);
            // Set even when readColourKey takes nothing from the chunk, so that a late or
            // malformed one is kept from the reader as well.
            colourKeyChunks_ = true;
            return false;
        } else if (isCritical(name)) {
            fail("unknown critical chunk " + std::string(name) + where());
        } else {
            if (name == "eXIf" && !exifSeen_ && !inImageData_ && !afterImageData_) {
                exifSeen_ = true;
                layout_.orientation = exifOrientation(data);
            }
            return neededAncillary(name);
        }
        return true;
    }

    // A chunk that is malformed, late or a repeat is passed over without a failure. A grey key is
    // repeated three times, so that applyColourKey can compare red, green and blue alike.
    void readColourKey(std::span<const std::uint8_t> data) {
        const bool wellFormed = (layout_.colourType == kPngGrey && data.size() == 2) ||
                                (layout_.colourType == kPngRgb && data.size() == 6);
        if (!wellFormed || inImageData_ || afterImageData_ || layout_.colourKey) return;
        const std::uint16_t first = readBe16(data, 0);
        layout_.colourKey = layout_.colourType == kPngGrey
                                ? std::array<std::uint16_t, 3>{first, first, first}
                                : std::array<std::uint16_t, 3>{first, readBe16(data, 2), readBe16(data, 4)};
    }

    // A repeated colour space chunk counts as unneeded, like an ancillary chunk not in the list.
    bool neededAncillary(std::string_view name) {
        const auto found = std::find(kColourSpaceChunks.begin(), kColourSpaceChunks.end(), name);
        if (found == kColourSpaceChunks.end()) return countUnneeded();
        const auto index = static_cast<std::size_t>(found - kColourSpaceChunks.begin());
        if (colourSpaceSeen_[index]) return countUnneeded();
        colourSpaceSeen_[index] = true;
        return true;
    }

    bool countUnneeded() {
        ++unneededChunks_;
        unneededBytes_ += readBe32(bytes_, pos_) + kChunkFrame;
        return false;
    }

    // The chunk [pos_, end) is not given to the reader.
    void leaveOut(std::size_t end) {
        // The waiting ranges are dropped before the current one, which keeps the drops in file
        // order. The counts behind copyWorthIt never fall, so once it holds, no later chunk waits.
        if (copy_.changed() || copyWorthIt()) {
            for (const auto& [from, to] : std::span(waiting_).first(waitingCount_)) copy_.drop(from, to);
            waitingCount_ = 0;
            copy_.drop(pos_, end);
        } else {
            // This stays within the array: a chunk that waits has been counted in unneededChunks_,
            // and the 65th makes copyWorthIt true.
            waiting_[waitingCount_++] = {pos_, end};
        }
    }

    bool copyWorthIt() const {
        return colourKeyChunks_ || unneededChunks_ > kMaxPngUnneededChunks || unneededBytes_ > kMaxPngUnneededBytes;
    }

    // Not owned: the file's bytes must outlive the walk.
    std::span<const std::uint8_t> bytes_;
    CopyOnFirstChange copy_;
    // The chunks left out before the copy is begun, [from, to) each.
    std::array<std::pair<std::size_t, std::size_t>, kMaxPngUnneededChunks> waiting_{};
    std::size_t waitingCount_ = 0;
    std::size_t pos_ = 0;
    PngLayout layout_;
    // Empty until the header is read, since the rows to expect depend on it.
    std::optional<ImageDataCheck> imageData_;
    bool havePalette_ = false;
    // Both flags are false before the first IDAT, and they are never true together.
    bool inImageData_ = false;
    bool afterImageData_ = false;
    bool exifSeen_ = false;
    bool colourKeyChunks_ = false;
    std::array<bool, kColourSpaceChunks.size()> colourSpaceSeen_{};
    std::size_t unneededChunks_ = 0;
    std::uint64_t unneededBytes_ = 0;
};

} // namespace

PngLayout checkPngStructure(std::span<const std::uint8_t> bytes) { return ChunkWalk(bytes).walk(); }

} // namespace ripple::qt
