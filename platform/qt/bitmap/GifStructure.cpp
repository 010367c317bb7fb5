/*
 * Walks a GIF front to back with one cursor, pos_, which moves forward only. Blocks are told apart
 * by their first byte, and need() checks that the bytes are there before the cursor passes them. A
 * delay read from a graphic control extension waits in delay_ until the next image takes it, which
 * settles where the first frame ends. Each image's sub-blocks are walked to their terminator
 * before lzwPixelCount sees them, since it relies on that chain being complete.
 */
#include "platform/qt/bitmap/GifStructure.h"

#include "platform/Format.h"
#include "platform/LittleEndian.h"
#include "platform/qt/bitmap/GifLzw.h"
#include "platform/qt/bitmap/StructureFailure.h"

#include <cstring>
#include <string>

namespace ripple::qt {

namespace {

constexpr std::size_t kHeaderBytes = 13; // signature, version, logical screen descriptor
constexpr std::size_t kImageDescriptorBytes = 10;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2c;
constexpr std::uint8_t kTrailer = 0x3b;
constexpr std::uint8_t kGraphicControl = 0xf9;
constexpr std::uint8_t kHasColourTable = 0x80;
// What encoders write: 2 for pictures of up to 4 colours (1 is not allowed),
// up to 8 for 256.
constexpr int kMinLzwCodeSize = 2;
constexpr int kMaxLzwCodeSize = 8;

[[noreturn]] void damaged(const std::string& what) { failDamaged("GIF", what); }

// The low three bits n stand for 2^(n+1) entries of three bytes: flags 0x80 give 3 << 1 = 6 bytes,
// 0x87 give 3 << 8 = 768. Without the top bit there is no table, whatever the low bits say.
std::size_t colourTableBytes(std::uint8_t flags) {
    return (flags & kHasColourTable) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
}

class Walker {
public:
    explicit Walker(std::span<const std::uint8_t> file) : file_(file) {}

    GifLayout walk() {
        if (file_.size() < kHeaderBytes)
            failTruncated("the header needs " + decimal(kHeaderBytes) + " bytes, " + decimal(file_.size()) +
                          " present");
        if (std::memcmp(file_.data() + 3, "87a", 3) != 0 && std::memcmp(file_.data() + 3, "89a", 3) != 0)
            damaged("unknown version");
        pos_ = kHeaderBytes;
        need(colourTableBytes(file_[10]), "the global colour table");
        for (;;) {
            if (pos_ == file_.size()) failTruncated(images_ == 0 ? "no image" : "no trailer");
            const std::size_t start = pos_++;
            switch (file_[start]) {
            case kTrailer:
                if (images_ == 0) damaged("no image before the trailer");
                // pos_ was moved past the trailer when its byte was read, so the length includes
                // it.
                return {pos_, firstFrameImages_ != 0 ? firstFrameImages_ : images_};
            case kExtension:
                need(1, "the extension at byte " + decimal(start));
                if (file_[pos_ - 1] == kGraphicControl) readGraphicControl();
                skipSubBlocks("the extension at byte " + decimal(start));
                break;
            case kImage:
                readImage(start);
                break;
            default:
                damaged("no block starts at byte " + decimal(start));
            }
        }
    }

private:
    void need(std::size_t bytes, const std::string& what) {
        // Subtracting works because pos_ never exceeds the file's size; the cursor moves only once
        // the bytes are known to be present.
        if (file_.size() - pos_ < bytes)
            failTruncated(what + " needs " + decimal(bytes) + " bytes, " + decimal(file_.size() - pos_) + " present");
        pos_ += bytes;
    }

    void skipSubBlocks(const std::string& what) {
        for (;;) {
            if (pos_ == file_.size()) failTruncated(what + " has no terminator");
            const std::size_t size = file_[pos_++];
            if (size == 0) return;
            need(size, what + ": a sub-block");
        }
    }

    // A graphic control extension applies to the image that follows it;
    // its sub-blocks are checked by the walk.
    void readGraphicControl() {
        // Looks ahead without moving pos_, so that skipSubBlocks still starts at the size byte.
        // The delay follows the size and flags bytes: 04 00 0a 00 gives 10. A block too short for
        // it leaves delay_ as it was.
        if (file_.size() - pos_ > 4 && file_[pos_] >= 4) delay_ = readLe16(file_, pos_ + 2);
    }

    void readImage(std::size_t start) {
        const std::string name = "image " + decimal(++images_);
        if (firstFrameImages_ == 0 && delay_ != 0) firstFrameImages_ = images_;
        // A delay counts for one image only. With delays 0, 0 and 10 the first frame is three
        // images, and later delays no longer change that.
        delay_ = 0;
        need(kImageDescriptorBytes - 1, name + "'s descriptor");
        // Width and height are 5 and 7 bytes after the image's introducer. The product is taken in
        // 64 bits, as 65535 x 65535 does not fit an int.
        const std::uint64_t pixels = std::uint64_t{readLe16(file_, start + 5)} * readLe16(file_, start + 7);
        need(colourTableBytes(file_[start + 9]), name + "'s colour table");
        need(1, name + "'s data");
        const int codeSize = file_[pos_ - 1];
        if (codeSize < kMinLzwCodeSize || codeSize > kMaxLzwCodeSize)
            damaged(name + "'s LZW minimum code size is " + decimal(static_cast<std::uint64_t>(codeSize)));
        // The span starts at the first size byte, after the code size, and runs through the
        // zero-length sub-block.
        const std::size_t data = pos_;
        skipSubBlocks(name + "'s data");
        const std::uint64_t coded = lzwPixelCount(file_.subspan(data, pos_ - data), codeSize, pixels);
        if (coded < pixels)
            failTruncated(name + "'s data ends after " + decimal(coded) + " of " + decimal(pixels) + " pixels");
    }

    std::span<const std::uint8_t> file_;
    std::size_t pos_ = 0;
    std::size_t images_ = 0;
    std::uint16_t delay_ = 0;          // of the next image
    std::size_t firstFrameImages_ = 0; // 0 until an image with a delay
};

} // namespace

GifLayout checkGifLayout(std::span<const std::uint8_t> file) { return Walker(file).walk(); }

} // namespace ripple::qt
