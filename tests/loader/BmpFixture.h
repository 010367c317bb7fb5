#pragma once

// Builds BMP files in memory for the loader's tests: a well-formed picture of
// any variant, written by the program's own BMP writer, with any of the
// fields below set to break it.

#include "platform/BmpWriter.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ripple::test {

using Bytes = std::vector<std::uint8_t>;

struct BmpFixture : BmpPicture {
    std::uint16_t planes = 1;
    std::optional<std::uint32_t> declaredHeaderSize; // unset: headerSize
    std::optional<std::uint32_t> coloursUsed;        // unset: the palette's size
    std::optional<std::uint32_t> pixelOffset;        // unset: right after the colour table
    std::optional<std::uint32_t> declaredSize;       // unset: the true size
    std::optional<std::uint32_t> imageSize;          // unset: the pixel data's size
    std::optional<std::int32_t> dotsPerMetre;        // both ways; unset: 72 dots an inch
    std::optional<std::uint32_t> importantColours;   // unset: all

    Bytes build() const;
};

} // namespace ripple::test
