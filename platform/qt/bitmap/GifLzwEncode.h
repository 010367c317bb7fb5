#pragma once

// Codes a GIF image's indices as LZW, in sub-blocks closed by a zero-length
// one: for an image the reader is handed rearranged.

#include "platform/qt/bitmap/GifLzw.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <span>

namespace ripple::qt {

class LzwEncoder {
public:
    LzwEncoder();

    // Appends the sub-blocks; every index is below 2^minimumCodeSize.
    void appendSubBlocks(QByteArray& out, std::span<const std::uint16_t> indices, int minimumCodeSize);

private:
    static constexpr int kSlotBits = kMaxLzwCodeBits + 1;
    static constexpr std::uint32_t kSlots = std::uint32_t{1} << kSlotBits;
    static constexpr std::uint32_t kEmpty = 0xffffffff;

    // The code of the string prefix + index, or kEmpty after making it code.
    std::uint32_t findOrAdd(std::uint32_t prefix, std::uint32_t index, std::uint32_t code);
    // Empties the slots in use, not the whole table: an image costs its
    // codes alone, however many images a file holds.
    void clear();

    // The string table as (prefix code, index) -> code, open addressing at
    // no more than half full.
    std::array<std::uint32_t, kSlots> keys_;
    std::array<std::uint16_t, kSlots> codes_;
    std::array<std::uint16_t, std::size_t{1} << kMaxLzwCodeBits> used_;
    std::size_t usedCount_ = 0;
};

} // namespace ripple::qt
