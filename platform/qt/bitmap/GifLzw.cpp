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

} // namespace

std::uint64_t lzwPixelCount(std::span<const std::uint8_t> data, int minimumCodeSize, std::uint64_t needed) {
    const std::uint32_t clear = std::uint32_t{1} << minimumCodeSize;
    const std::uint32_t end = clear + 1;
    // How many pixels each table entry stands for; the roots stand for one.
    std::array<std::uint16_t, kTableSize> lengths{};
    const auto length = [&](std::uint32_t code) -> std::uint32_t { return code < clear ? 1 : lengths[code]; };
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
        std::uint32_t coded = 0;
        if (first) {
            if (code > clear) failDamaged("GIF", "the LZW data starts with code " + decimal(code));
            coded = 1;
            first = false;
        } else {
            if (code < next) coded = length(code);
            else if (code == next && next < kTableSize) coded = length(previous) + 1;
            else failDamaged("GIF", "LZW code " + decimal(code) + " before its table entry");
            if (next < kTableSize) {
                lengths[next] = static_cast<std::uint16_t>(length(previous) + 1);
                ++next;
                if (next == std::uint32_t{1} << codeBits && codeBits < kMaxLzwCodeBits) ++codeBits;
            }
        }
        pixels += coded;
        previous = code;
    }
    return pixels < needed ? pixels : needed;
}

void lzwDecode(std::span<const std::uint8_t> data, int minimumCodeSize, std::span<std::uint16_t> pixels) {
    const std::uint32_t clear = std::uint32_t{1} << minimumCodeSize;
    const std::uint32_t end = clear + 1;
    // Each table entry is an earlier entry (its prefix) and one more index;
    // an entry's string is spelt backwards by following the prefixes.
    std::array<std::uint16_t, kTableSize> prefixes{};
    std::array<std::uint16_t, kTableSize> lasts{};
    std::array<std::uint16_t, kTableSize> firsts{};
    std::array<std::uint16_t, kTableSize> lengths{};
    for (std::uint32_t root = 0; root < clear; ++root) {
        lasts[root] = static_cast<std::uint16_t>(root);
        firsts[root] = static_cast<std::uint16_t>(root);
        lengths[root] = 1;
    }
    SubBlockBits bits(data);
    int codeBits = minimumCodeSize + 1;
    std::uint32_t next = end + 1;
    bool first = true;
    std::uint32_t previous = 0;
    std::size_t done = 0;
    std::uint32_t code = 0;
    while (done < pixels.size() && bits.read(codeBits, code)) {
        if (code == clear) {
            codeBits = minimumCodeSize + 1;
            next = end + 1;
            first = true;
            continue;
        }
        if (code == end) break;
        if (!first && next < kTableSize) {
            // The entry the decoder learns now: the previous string and the
            // first index of this one (of the previous, when this is the entry).
            prefixes[next] = static_cast<std::uint16_t>(previous);
            lasts[next] = code < next ? firsts[code] : firsts[previous];
            firsts[next] = firsts[previous];
            lengths[next] = static_cast<std::uint16_t>(lengths[previous] + 1);
            ++next;
            if (next == std::uint32_t{1} << codeBits && codeBits < kMaxLzwCodeBits) ++codeBits;
        }
        first = false;
        // Spelt backwards into place; what lies past the image is dropped.
        const std::size_t length = lengths[code];
        std::uint32_t at = code;
        for (std::size_t i = length; i-- > 0; at = prefixes[at])
            if (done + i < pixels.size()) pixels[done + i] = lasts[at];
        done += length;
        previous = code;
    }
}

} // namespace ripple::qt
