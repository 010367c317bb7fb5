#pragma once

// Rewrites a checked BMP as the one plain form that Qt's reader handles in
// every case: a 40-byte header (Qt refuses the 52 and 56-byte kinds), masks
// after it for BITFIELDS, a colour table of 4-byte entries, uncompressed rows.

#include "platform/qt/bitmap/BmpHeaderCheck.h"

#include <QByteArray>

namespace ripple::qt {

// rows holds layout.height rows of stride bytes each at bitCount bits a pixel,
// in the file's row order; the colour table and masks come from layout.
QByteArray plainBmp(const BmpLayout& layout, std::span<const std::uint8_t> rows, std::size_t stride,
                    std::uint16_t bitCount);

} // namespace ripple::qt
