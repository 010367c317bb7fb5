/*
 * Unpacks each palette index in stored row order and throws at the first without a colour, relying
 * on checkBmpLayout having found all the rows inside the file.
 */
#include "platform/qt/bitmap/BmpPixelCheck.h"

#include "platform/Failure.h"

#include <string>

namespace ripple::qt {

void checkPaletteIndices(std::span<const std::uint8_t> file, const BmpLayout& layout) {
    if (layout.bitCount > 8 || layout.runLengthEncoded()) return;
    const std::size_t colours = layout.colours.size();
    const std::size_t bits = layout.bitCount;
    // A full table, the usual case, spares the walk over the pixels.
    if (colours >= (std::size_t{1} << bits)) return; // every index has an entry
    const unsigned mask = (1u << bits) - 1;
    const std::size_t rowBytes = layout.rowBytes();
    for (std::int32_t row = 0; row < layout.height; ++row) {
        const std::uint8_t* p = file.data() + layout.pixelOffset + static_cast<std::size_t>(row) * rowBytes;
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            // The leftmost pixel is in the highest bits: at 4 bits, x = 1 gives byte 0 and a shift
            // of 0, the low nibble.
            const unsigned index = (p[bit / 8] >> (8 - bits - bit % 8)) & mask;
            if (index >= colours) {
                // Reported as a row of the picture, counted from the top.
                const std::int32_t y = layout.topDown ? row : layout.height - 1 - row;
                throw Failure("index beyond the palette (pixel " + std::to_string(x) + ", " + std::to_string(y) +
                              " is " + std::to_string(index) + ", the palette has " + std::to_string(colours) +
                              " colours)");
            }
        }
    }
}

} // namespace ripple::qt
