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

// The string table as (prefix code, index) -> code, open addressing at no
// more than half full.
class StringTable {
public:
    static constexpr std::uint32_t kNone = 0xffffffff;

    void clear() { keys_.fill(kNone); }

    // The code of prefix + index, or kNone after noting that `code` is to be it.
    std::uint32_t findOrAdd(std::uint32_t prefix, std::uint32_t index, std::uint32_t code, bool add) {
        const std::uint32_t key = prefix << kMaxLzwCodeBits | index;
        std::uint32_t slot = (key * 2654435761u) >> (32 - kSlotBits);
        while (keys_[slot] != kNone) {
            if (keys_[slot] == key) return codes_[slot];
            slot = (slot + 1) & (kSlots - 1);
        }
        if (add) {
            keys_[slot] = key;
            codes_[slot] = static_cast<std::uint16_t>(code);
        }
        return kNone;
    }

private:
    static constexpr int kSlotBits = kMaxLzwCodeBits + 1;
    static constexpr std::uint32_t kSlots = std::uint32_t{1} << kSlotBits;
    std::array<std::uint32_t, kSlots> keys_{};
    std::array<std::uint16_t, kSlots> codes_{};
};

} // namespace

void appendLzwSubBlocks(QByteArray& out, std::span<const std::uint16_t> indices, int minimumCodeSize) {
    const std::uint32_t clear = std::uint32_t{1} << minimumCodeSize;
    const std::uint32_t end = clear + 1;
    StringTable table;
    table.clear();
    SubBlockWriter writer(out);
    int bits = minimumCodeSize + 1;
    std::uint32_t next = end + 1;
    writer.put(clear, bits);
    if (indices.empty()) {
        writer.put(end, bits);
        writer.finish();
        return;
    }
    std::uint32_t prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint32_t found = table.findOrAdd(prefix, indices[i], next, true);
        if (found != StringTable::kNone) {
            prefix = found;
            continue;
        }
        writer.put(prefix, bits);
        ++next;
        // The decoder learns each entry one code later, so the width grows
        // once the entry just made no longer fits.
        if (next > (std::uint32_t{1} << bits) && bits < kMaxLzwCodeBits) ++bits;
        if (next == kTableSize) {
            writer.put(clear, bits);
            table.clear();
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
