/*
 * Finds where a PNG ends by stepping from chunk to chunk on their length fields. Each step first
 * makes sure the bytes it is about to read are there, so a cut file ends in a failure rather than
 * a read past the end. The chunk data itself is stepped over unread.
 */
#include "platform/qt/bitmap/PngChunks.h"

#include "platform/qt/bitmap/StructureFailure.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ripple::qt {

namespace {

constexpr std::size_t kSignatureBytes = 8;
// Length and type before the data, checksum after it.
constexpr std::size_t kChunkOverhead = 12;
constexpr std::uint32_t kMaxChunkLength = 0x7fffffff;

std::string str(std::uint64_t v) { return std::to_string(v); }

bool isLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::uint32_t u32be(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

} // namespace

std::size_t checkPngLength(std::span<const std::uint8_t> file) {
    std::size_t pos = kSignatureBytes;
    for (;;) {
        // The caller guarantees the signature, so pos starts inside the file, and the length test
        // below keeps it from passing the end: this cannot wrap.
        const std::size_t left = file.size() - pos;
        if (left == 0) failTruncated("no IEND chunk");
        if (left < kChunkOverhead) failTruncated("a chunk at byte " + str(pos) + " is cut");
        // A chunk type of other bytes than letters is corrupt data, not a cut:
        // the decoder refuses it, in its own words.
        if (!std::all_of(file.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                         file.begin() + static_cast<std::ptrdiff_t>(pos + 8), isLetter))
            return file.size();
        const std::uint32_t length = u32be(file, pos);
        if (length > kMaxChunkLength)
            failDamaged("PNG", "a chunk at byte " + str(pos) + " declares " + str(length) + " bytes");
        // Compared by subtraction, as left is known to be at least 12. With 20 bytes left, a chunk
        // may declare 8 at most.
        if (length > left - kChunkOverhead)
            failTruncated("a chunk at byte " + str(pos) + " needs " + str(length + kChunkOverhead) + " bytes, " +
                          str(left) + " present");
        const bool end = std::memcmp(file.data() + pos + 4, "IEND", 4) == 0;
        pos += kChunkOverhead + length;
        if (end) return pos;
    }
}

} // namespace ripple::qt
