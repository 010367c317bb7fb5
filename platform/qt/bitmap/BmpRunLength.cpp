/*
 * Expands a run-length stream into rows of one index byte a pixel. A single loop reads byte pairs
 * and hands each to a run, a jump or an end marker, all of which move a shared stream position and
 * a shared pixel position. Every run is checked for room before its first pixel is written, so
 * put() needs to check only the index.
 */
#include "platform/qt/bitmap/BmpRunLength.h"

#include "platform/Failure.h"

#include <string>

namespace ripple::qt {

namespace {

constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kJump = 2;

class Walker {
public:
    Walker(std::span<const std::uint8_t> stream, const BmpLayout& layout)
        : in_(stream), layout_(layout), nibbles_(layout.compression == kBmpRle4) {
        // The rows start out as zeros, which is what gives skipped pixels their index 0.
        out_.stride = (static_cast<std::size_t>(layout.width) + 3) / 4 * 4;
        out_.bytes.assign(out_.stride * static_cast<std::size_t>(layout.height), 0);
    }

    ExpandedRows run() {
        for (;;) {
            // Each turn consumes at least these two bytes, so the loop ends even on a stream
            // without a marker.
            if (pos_ + 2 > in_.size()) fail("run-length data has no end-of-bitmap marker");
            const std::uint8_t count = in_[pos_];
            const std::uint8_t value = in_[pos_ + 1];
            pos_ += 2;
            if (count > 0) {
                encodedRun(count, value);
                continue;
            }
            switch (value) {
            case kEndOfLine:
                x_ = 0;
                // y_ may equal the height, since a stream may end its last row before the end
                // marker; requireRoom() then refuses any further run.
                if (++y_ > layout_.height) fail("run-length end of line leaves the picture");
                break;
            case kEndOfBitmap: return std::move(out_);
            case kJump: jump(); break;
            default: absoluteRun(value);
            }
        }
    }

private:
    [[noreturn]] void fail(const std::string& reason) const {
        throw Failure(reason + " (at byte " + std::to_string(pos_) + " of the run-length data)");
    }

    // Moves right and onward by unsigned bytes, so a jump never goes back. Landing exactly on the
    // width or height is allowed, as no pixel is written by it.
    void jump() {
        if (pos_ + 2 > in_.size()) fail("run-length data ends inside a jump");
        x_ += in_[pos_];
        y_ += in_[pos_ + 1];
        pos_ += 2;
        if (x_ > layout_.width || y_ > layout_.height)
            fail("run-length jump leaves the picture (to " + std::to_string(x_) + ", " + std::to_string(y_) + ")");
    }

    void requireRoom(std::int32_t pixels) const {
        if (y_ >= layout_.height || x_ + pixels > layout_.width)
            fail("run-length run of " + std::to_string(pixels) + " pixels leaves the picture (from " +
                 std::to_string(x_) + ", " + std::to_string(y_) + ")");
    }

    void put(unsigned index) {
        if (index >= layout_.colours.size())
            fail("index beyond the palette (" + std::to_string(index) + ", the palette has " +
                 std::to_string(layout_.colours.size()) + " colours)");
        out_.bytes[static_cast<std::size_t>(y_) * out_.stride + static_cast<std::size_t>(x_)] =
            static_cast<std::uint8_t>(index);
        ++x_;
    }

    // count pixels of one value; in RLE4 the value's two nibbles alternate.
    void encodedRun(std::uint8_t count, std::uint8_t value) {
        requireRoom(count);
        for (int i = 0; i < count; ++i) put(nibbles_ ? (i % 2 == 0 ? value >> 4 : value & 15u) : value);
    }

    // count literal pixels, their bytes padded to an even number.
    void absoluteRun(std::uint8_t count) {
        // Five RLE4 pixels take (5 + 1) / 2 = 3 bytes, padded to 4. The padding must be present
        // too, even after the last run.
        const std::size_t bytes = nibbles_ ? (count + 1u) / 2 : count;
        const std::size_t padded = (bytes + 1) / 2 * 2;
        if (pos_ + padded > in_.size()) fail("run-length data ends inside a run");
        requireRoom(count);
        for (int i = 0; i < count; ++i) {
            const std::uint8_t b =
                in_[pos_ + (nibbles_ ? static_cast<std::size_t>(i / 2) : static_cast<std::size_t>(i))];
            put(nibbles_ ? (i % 2 == 0 ? b >> 4 : b & 15u) : b);
        }
        // Advanced only after the loop, which indexes from the start of the run; skipping the
        // padding keeps the next pair aligned.
        pos_ += padded;
    }

    std::span<const std::uint8_t> in_;
    const BmpLayout& layout_;
    bool nibbles_;
    std::size_t pos_ = 0;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    ExpandedRows out_;
};

} // namespace

// layout must come from checkBmpLayout() on this same file, because subspan() does not check its
// range.
ExpandedRows expandRunLength(std::span<const std::uint8_t> file, const BmpLayout& layout) {
    return Walker(file.subspan(layout.pixelOffset, layout.pixelBytes), layout).run();
}

} // namespace ripple::qt
