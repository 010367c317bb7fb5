#include "platform/qt/bitmap/GifLzw.h"

#include "platform/Format.h"
#include "platform/qt/bitmap/StructureFailure.h"

#include <array>
#include <string>

namespace ripple::qt {

namespace {

constexpr std::uint32_t kTableSize = std::uint32_t{1} << kMaxLzwCodeBits;

// The codes, least significant bit first, packed across the sub-blocks.
class SubBlockBits {
public:
    explicit SubBlockBits(std::span<const std::uint8_t> data) : data_(data) {}

    // Returns false when the data ends or a zero-length block comes before the code is complete.
    // Bits left over from one code stay in the buffer for the next.
    bool read(int bits, std::uint32_t& code) {
        while (count_ < bits) {
            if (blockLeft_ == 0) {
                if (pos_ >= data_.size() || data_[pos_] == 0) return false;
                blockLeft_ = data_[pos_++];
            }
            if (pos_ >= data_.size()) return false;
            buffer_ |= std::uint32_t{data_[pos_++]} << count_;
            count_ += 8;
            --blockLeft_;
        }
        code = buffer_ & ((std::uint32_t{1} << bits) - 1);
        buffer_ >>= bits;
        count_ -= bits;
        return true;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::size_t blockLeft_ = 0;
    std::uint32_t buffer_ = 0;
    int count_ = 0;
};

// Follows the codes to the end code, the end of the data or `needed`
// pixels, keeping the table's count and the code width; the table itself is
// `table`'s: learn(entry, previous, code) makes an entry of the previous
// string and the first index of this code's (the previous one's when this
// code is the entry), and spell(code, done) stands for the code's string
// after `done` pixels, returning its length.
template <class Table>
std::uint64_t followCodes(std::span<const std::uint8_t> data, int minimumCodeSize, std::uint64_t needed, Table& table) {
    const std::uint32_t clear = std::uint32_t{1} << minimumCodeSize;
    const std::uint32_t end = clear + 1;
    SubBlockBits bits(data);
    int codeBits = minimumCodeSize + 1;
    std::uint32_t next = end + 1;
    bool first = true;
    std::uint32_t previous = 0;
    std::uint64_t pixels = 0;
    std::uint32_t code = 0;
    while (pixels < needed && bits.read(codeBits, code)) {
        if (code == clear) {
            codeBits = minimumCodeSize + 1;
            next = end + 1;
            first = true;
            continue;
        }
        if (code == end) break;
        if (first) {
            if (code > clear) failDamaged("GIF", "the LZW data starts with code " + decimal(code));
            first = false;
        } else {
            if (code > next || (code == next && next == kTableSize))
                failDamaged("GIF", "LZW code " + decimal(code) + " before its table entry");
            if (next < kTableSize) {
                table.learn(next, previous, code);
                ++next;
                if (next == std::uint32_t{1} << codeBits && codeBits < kMaxLzwCodeBits) ++codeBits;
            }
        }
        pixels += table.spell(code, pixels);
        previous = code;
    }
    return pixels < needed ? pixels : needed;
}

// The tables below are not cleared: an entry is read only once it has been
// learned, and the roots are told by their code, so that an image costs the
// walk its codes alone, however many images a file holds.

// How many pixels each entry stands for; the roots stand for one.
class LengthTable {
public:
    explicit LengthTable(int minimumCodeSize) : clear_(std::uint32_t{1} << minimumCodeSize) {}
    void learn(std::uint32_t entry, std::uint32_t previous, std::uint32_t) {
        lengths_[entry] = static_cast<std::uint16_t>(length(previous) + 1);
    }
    std::uint32_t spell(std::uint32_t code, std::uint64_t) const { return length(code); }

private:
    std::uint32_t length(std::uint32_t code) const { return code < clear_ ? 1 : lengths_[code]; }

    std::uint32_t clear_;
    std::array<std::uint16_t, kTableSize> lengths_;
};

// Each entry is an earlier one (its prefix) and one more index; its string
// is spelt backwards by following the prefixes, into the pixels.
class StringTable {
public:
    StringTable(int minimumCodeSize, std::span<std::uint16_t> pixels)
        : clear_(std::uint32_t{1} << minimumCodeSize), pixels_(pixels) {}
    void learn(std::uint32_t entry, std::uint32_t previous, std::uint32_t code) {
        prefixes_[entry] = static_cast<std::uint16_t>(previous);
        lasts_[entry] = static_cast<std::uint16_t>(code < entry ? first(code) : first(previous));
        firsts_[entry] = static_cast<std::uint16_t>(first(previous));
        lengths_[entry] = static_cast<std::uint16_t>(length(previous) + 1);
    }
    // What lies past the image is dropped.
    std::uint32_t spell(std::uint32_t code, std::uint64_t done) {
        const std::uint32_t count = length(code);
        std::uint32_t at = code;
        for (std::uint64_t i = done + count; i-- > done + 1; at = prefixes_[at])
            if (i < pixels_.size()) pixels_[static_cast<std::size_t>(i)] = lasts_[at];
        if (done < pixels_.size()) pixels_[static_cast<std::size_t>(done)] = static_cast<std::uint16_t>(first(code));
        return count;
    }

private:
    std::uint32_t first(std::uint32_t code) const { return code < clear_ ? code : firsts_[code]; }
    std::uint32_t length(std::uint32_t code) const { return code < clear_ ? 1 : lengths_[code]; }

    std::uint32_t clear_;
    std::span<std::uint16_t> pixels_;
    std::array<std::uint16_t, kTableSize> prefixes_;
    std::array<std::uint16_t, kTableSize> lasts_;
    std::array<std::uint16_t, kTableSize> firsts_;
    std::array<std::uint16_t, kTableSize> lengths_;
};

} // namespace

std::uint64_t lzwPixelCount(std::span<const std::uint8_t> data, int minimumCodeSize, std::uint64_t needed) {
    LengthTable table(minimumCodeSize);
    return followCodes(data, minimumCodeSize, needed, table);
}

void lzwDecode(std::span<const std::uint8_t> data, int minimumCodeSize, std::span<std::uint16_t> pixels) {
    StringTable table(minimumCodeSize, pixels);
    followCodes(data, minimumCodeSize, pixels.size(), table);
}

} // namespace ripple::qt
