#pragma once

// Codes a GIF image's indices as LZW, in sub-blocks closed by a zero-length
// one: for an image the reader is handed rearranged.

#include <QByteArray>

#include <cstdint>
#include <span>

namespace ripple::qt {

// Appends the sub-blocks; every index is below 2^minimumCodeSize.
void appendLzwSubBlocks(QByteArray& out, std::span<const std::uint16_t> indices, int minimumCodeSize);

} // namespace ripple::qt
