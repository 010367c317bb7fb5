#include "platform/qt/bitmap/GifStructure.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/LittleEndian.h"
#include "platform/qt/bitmap/CopyOnFirstChange.h"
#include "platform/qt/bitmap/GifLzw.h"
#include "platform/qt/bitmap/GifLzwEncode.h"
#include "platform/qt/bitmap/StructureFailure.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ripple::qt {

namespace {

constexpr std::size_t kHeaderBytes = 13; // signature, version, logical screen descriptor
constexpr std::size_t kImageDescriptorBytes = 10;
constexpr std::size_t kDescriptorFlags = 9;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2c;
constexpr std::uint8_t kTrailer = 0x3b;
constexpr std::uint8_t kGraphicControl = 0xf9;
constexpr std::uint8_t kApplication = 0xff;
constexpr std::uint8_t kHasColourTable = 0x80;
constexpr std::uint8_t kInterlaced = 0x40;
// What encoders write for pictures of up to 4 colours: 2 (1 is not allowed,
// and Qt's reader widens its codes one code later than writers of it do);
// above 11 the first code would not fit the widest code.
constexpr int kMinLzwCodeSize = 2;
constexpr int kMaxLzwCodeSize = kMaxLzwCodeBits - 1;
// The application extensions that make an animation loop, the first
// sub-block of each.
constexpr std::string_view kLoopApplications[] = {"\x0bNETSCAPE2.0", "\x0b"
                                                                     "ANIMEXTS1.0"};

struct Pass {
    std::size_t first;
    std::size_t step;
};
// An interlaced image's rows: every eighth from 0, every eighth from 4,
// every fourth from 2, every second from 1.
constexpr Pass kPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

[[noreturn]] void damaged(const std::string& what) { failDamaged("GIF", what); }

// The low three bits n stand for 2^(n+1) entries of three bytes: flags 0x80 give 3 << 1 = 6 bytes,
// 0x87 give 3 << 8 = 768. Without the top bit there is no table, whatever the low bits say.
std::size_t colourTableBytes(std::uint8_t flags) {
    return (flags & kHasColourTable) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
}

// What the first frame holds, as it stands after some images.
struct Frame {
    std::size_t images = 0;
    std::uint64_t pixels = 0;     // the images' declared areas, summed
    std::uint64_t rearranged = 0; // the pixels of its short interlaced images
};

class Walker {
public:
    // Images up to rearrangeUpTo that are short and interlaced are
    // de-interlaced into the layout's rearranged copy.
    Walker(std::span<const std::uint8_t> file, std::size_t rearrangeUpTo)
        : file_(file), rearrangeUpTo_(rearrangeUpTo) {}

    GifLayout walk() {
        if (file_.size() < kHeaderBytes)
            failTruncated("the header needs " + decimal(kHeaderBytes) + " bytes, " + decimal(file_.size()) +
                          " present");
        if (std::memcmp(file_.data() + 3, "87a", 3) != 0 && std::memcmp(file_.data() + 3, "89a", 3) != 0)
            damaged("unknown version");
        canvasWidth_ = readLe16(file_, 6);
        canvasHeight_ = readLe16(file_, 8);
        pos_ = kHeaderBytes;
        need(colourTableBytes(file_[10]), [] { return std::string("the global colour table"); });
        for (;;) {
            if (pos_ == file_.size()) failTruncated(all_.images == 0 ? "no image" : "no trailer");
            const std::size_t start = pos_++;
            const auto extension = [start] { return "the extension at byte " + decimal(start); };
            switch (file_[start]) {
            case kTrailer: return finish();
            case kExtension:
                need(1, extension);
                if (file_[pos_ - 1] == kGraphicControl) readGraphicControl();
                if (file_[pos_ - 1] == kApplication) readApplication();
                skipSubBlocks(extension);
                break;
            case kImage: readImage(start); break;
            default: damaged("no block starts at byte " + decimal(start));
            }
        }
    }

private:
    // describe() names the part, for the failure alone.
    template <class Describe>
    void need(std::size_t bytes, const Describe& describe) {
        if (file_.size() - pos_ < bytes)
            failTruncated(describe() + " needs " + decimal(bytes) + " bytes, " + decimal(file_.size() - pos_) +
                          " present");
        pos_ += bytes;
    }

    template <class Describe>
    void skipSubBlocks(const Describe& describe) {
        for (;;) {
            if (pos_ == file_.size()) failTruncated(describe() + " has no terminator");
            const std::size_t size = file_[pos_++];
            if (size == 0) return;
            need(size, [&] { return describe() + ": a sub-block"; });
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

    void readApplication() {
        for (const std::string_view loop : kLoopApplications)
            if (file_.size() - pos_ >= loop.size() && std::memcmp(file_.data() + pos_, loop.data(), loop.size()) == 0)
                looping_ = true;
    }

    void readImage(std::size_t start) {
        const std::size_t number = all_.images + 1;
        const auto name = [number] { return "image " + decimal(number); };
        // The frame ends with the first image shown for a while.
        if (!delayed_ && delay_ != 0) {
            delayed_ = true;
            delayedFrame_ = all_;
            ++delayedFrame_.images;
        }
        delay_ = 0;
        need(kImageDescriptorBytes - 1, [&] { return name() + "'s descriptor"; });
        const std::uint16_t left = readLe16(file_, start + 1);
        const std::uint16_t top = readLe16(file_, start + 3);
        const std::uint16_t width = readLe16(file_, start + 5);
        const std::uint16_t height = readLe16(file_, start + 7);
        // The reader takes a canvas of no width or height from the first image.
        if (all_.images == 0) {
            if (canvasWidth_ == 0) canvasWidth_ = std::uint32_t{left} + width;
            if (canvasHeight_ == 0) canvasHeight_ = std::uint32_t{top} + height;
        }
        // An image over the whole canvas replaces all before it: it is the
        // next frame, and the first ends before it.
        if (!covered_ && all_.images > 0 && left == 0 && top == 0 && width >= canvasWidth_ && height >= canvasHeight_) {
            covered_ = true;
            coveredFrame_ = all_;
        }
        const std::uint8_t flags = file_[start + kDescriptorFlags];
        const std::uint64_t pixels = std::uint64_t{width} * height;
        need(colourTableBytes(flags), [&] { return name() + "'s colour table"; });
        need(1, [&] { return name() + "'s data"; });
        const int codeSize = file_[pos_ - 1];
        if (codeSize < kMinLzwCodeSize || codeSize > kMaxLzwCodeSize)
            damaged(name() + "'s LZW minimum code size is " + decimal(codeSize));
        const std::size_t data = pos_;
        skipSubBlocks([&] { return name() + "'s data"; });
        const std::span<const std::uint8_t> codes = file_.subspan(data, pos_ - data);
        const std::uint64_t coded = lzwPixelCount(codes, codeSize, pixels);
        if (coded < pixels)
            failTruncated(name() + "'s data ends after " + decimal(coded) + " of " + decimal(pixels) + " pixels");

        const bool misplaced = (flags & kInterlaced) != 0 && height < kGifRowsInterlacedRight;
        ++all_.images;
        all_.pixels += pixels;
        if (misplaced) all_.rearranged += pixels;
        if (all_.images == 1) firstImage_ = all_;
        if (misplaced && all_.images <= rearrangeUpTo_) rearrange(start, data, codes, codeSize, width, height);
    }

    // Puts in the copy the image with its interlace flag cleared and its
    // codes with the rows in order.
    void rearrange(std::size_t start, std::size_t data, std::span<const std::uint8_t> codes, int codeSize,
                   std::uint16_t width, std::uint16_t height) {
        copy_.replaceByte(start + kDescriptorFlags,
                          static_cast<std::uint8_t>(file_[start + kDescriptorFlags] & ~kInterlaced));
        interlaced_.resize(std::size_t{width} * height);
        lzwDecode(codes, codeSize, interlaced_);
        rows_.resize(interlaced_.size());
        std::size_t from = 0;
        for (const auto& [first, step] : kPasses)
            for (std::size_t y = first; y < height; y += step) {
                std::copy_n(interlaced_.begin() + static_cast<std::ptrdiff_t>(from), width,
                            rows_.begin() + static_cast<std::ptrdiff_t>(y * width));
                from += width;
            }
        if (!encoder_) encoder_ = std::make_unique<LzwEncoder>();
        encoder_->appendSubBlocks(copy_.replace(data, pos_), rows_, codeSize);
    }

    GifLayout finish() {
        if (all_.images == 0) damaged("no image before the trailer");
        const Frame& byDelays = delayed_ ? delayedFrame_ : looping_ ? firstImage_ : all_;
        const Frame& frame = covered_ && coveredFrame_.images < byDelays.images ? coveredFrame_ : byDelays;
        if (frame.images > kMaxGifFrameImages)
            throw Failure("the first frame is built from " + decimal(static_cast<std::int64_t>(frame.images)) +
                          " images, more than " + decimal(static_cast<std::int64_t>(kMaxGifFrameImages)));
        if (frame.pixels > kMaxGifFramePixels)
            throw Failure("the first frame's images declare " + decimal(static_cast<std::int64_t>(frame.pixels)) +
                          " pixels in all, more than " + decimal(static_cast<std::int64_t>(kMaxGifFramePixels)));
        if (frame.rearranged > kMaxGifRearrangedPixels)
            throw Failure("the first frame's short interlaced images declare " +
                          decimal(static_cast<std::int64_t>(frame.rearranged)) + " pixels in all, more than " +
                          decimal(static_cast<std::int64_t>(kMaxGifRearrangedPixels)));
        GifLayout layout{pos_, frame.images, {}};
        if (rearrangeUpTo_ > 0) {
            layout.rearranged = copy_.finish(pos_);
        } else if (frame.rearranged > 0) {
            layout.rearranged = Walker(file_.first(pos_), frame.images).walk().rearranged;
        }
        return layout;
    }

    std::span<const std::uint8_t> file_;
    std::size_t rearrangeUpTo_;
    std::size_t pos_ = 0;
    Frame all_;          // every image so far
    Frame firstImage_;   // the first image alone
    Frame delayedFrame_; // the images up to the first with a delay
    Frame coveredFrame_; // the images before the first later one over the whole canvas
    bool delayed_ = false;
    bool covered_ = false;
    std::uint32_t canvasWidth_ = 0;
    std::uint32_t canvasHeight_ = 0;
    bool looping_ = false;
    std::uint16_t delay_ = 0; // of the next image
    CopyOnFirstChange copy_{file_};
    std::vector<std::uint16_t> interlaced_;
    std::vector<std::uint16_t> rows_;
    std::unique_ptr<LzwEncoder> encoder_; // made for the first image rearranged
};

} // namespace

GifLayout checkGifLayout(std::span<const std::uint8_t> file) { return Walker(file, 0).walk(); }

} // namespace ripple::qt
