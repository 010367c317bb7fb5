/*
 * Turns rows of colour indices into a GIF code stream, matching greedily: the longest string
 * already in the table goes out as one code, and that string plus the next index becomes a new
 * entry. Codes pass through a bit buffer into a block buffer, which reaches the output each time
 * it fills and once more at the end.
 */
#include "platform/qt/bitmap/GifLzwEncode.h"

#include "platform/qt/bitmap/GifLzw.h"

#include <array>

namespace ripple::qt {

namespace {

constexpr std::uint32_t kTableSize = std::uint32_t{1} << kMaxLzwCodeBits;
constexpr std::size_t kMaxSubBlock = 255;

// The codes, least significant bit first, in sub-blocks of 255 bytes.
class SubBlockWriter {
public:
    explicit SubBlockWriter(QByteArray& out) : out_(out) {}

    void put(std::uint32_t code, int bits) {
        // At most 7 bits are left over from the call before, so a 12-bit code brings the buffer to
        // 19 of its 32.
        buffer_ |= code << count_;
        count_ += bits;
        while (count_ >= 8) {
            byte(static_cast<char>(buffer_ & 0xff));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }

    void finish() {
        if (count_ > 0) byte(static_cast<char>(buffer_ & 0xff));
        flush();
        out_.append('\0');
    }

private:
    void byte(char b) {
        block_[filled_++] = b;
        if (filled_ == kMaxSubBlock) flush();
    }

    void flush() {
        // A size byte of zero would end the chain early, as when the data fills its last block
        // exactly.
        if (filled_ == 0) return;
        out_.append(static_cast<char>(filled_));
        out_.append(block_.data(), static_cast<qsizetype>(filled_));
        filled_ = 0;
    }

    QByteArray& out_;
    std::array<char, kMaxSubBlock> block_{};
    std::size_t filled_ = 0;
    std::uint32_t buffer_ = 0;
    int count_ = 0;
};

} // namespace

LzwEncoder::LzwEncoder() { keys_.fill(kEmpty); }

std::uint32_t LzwEncoder::findOrAdd(std::uint32_t prefix, std::uint32_t index, std::uint32_t code) {
    // An index stays below 12 bits, so pairs never share a key, and a 24-bit key never equals
    // kEmpty.
    const std::uint32_t key = prefix << kMaxLzwCodeBits | index;
    std::uint32_t slot = (key * 2654435761u) >> (32 - kSlotBits);
    while (keys_[slot] != kEmpty) {
        if (keys_[slot] == key) return codes_[slot];
        slot = (slot + 1) & (kSlots - 1);
    }
    keys_[slot] = key;
    codes_[slot] = static_cast<std::uint16_t>(code);
    used_[usedCount_++] = static_cast<std::uint16_t>(slot);
    return kEmpty;
}

void LzwEncoder::clear() {
    // Only recorded slots are reset, which is why the constructor has to fill the whole table
    // first.
    for (std::size_t i = 0; i < usedCount_; ++i) keys_[used_[i]] = kEmpty;
    usedCount_ = 0;
}

void LzwEncoder::appendSubBlocks(QByteArray& out, std::span<const std::uint16_t> indices, int minimumCodeSize) {
    const std::uint32_t clear = std::uint32_t{1} << minimumCodeSize;
    const std::uint32_t end = clear + 1;
    // Entries left from an earlier image would yield codes this stream has not defined.
    this->clear();
    SubBlockWriter writer(out);
    int bits = minimumCodeSize + 1;
    std::uint32_t next = end + 1;
    writer.put(clear, bits);
    if (indices.empty()) {
        writer.put(end, bits);
        writer.finish();
        return;
    }
    // With a minimum code size of 2, indices 1 1 1 give codes 4 (clear), 1, 6 (the new string 1
    // 1), 5 (end).
    std::uint32_t prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint32_t found = findOrAdd(prefix, indices[i], next);
        if (found != kEmpty) {
            prefix = found;
            continue;
        }
        writer.put(prefix, bits);
        ++next;
        // The decoder learns each entry one code later, so the width grows
        // once the entry just made no longer fits.
        if (next > (std::uint32_t{1} << bits) && bits < kMaxLzwCodeBits) ++bits;
        if (next == kTableSize) {
            // Still at the old width, which the decoder keeps until it has read the clear code.
            writer.put(clear, bits);
            this->clear();
            bits = minimumCodeSize + 1;
            next = end + 1;
        }
        prefix = indices[i];
    }
    writer.put(prefix, bits);
    writer.put(end, bits);
    writer.finish();
}

} // namespace ripple::qt
