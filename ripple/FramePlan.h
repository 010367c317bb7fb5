#pragma once

// What the fast rewrite precomputes once per session, so that a frame is a
// few table lookups per 16 pixels.
//
// Source rows: for each row of Backup, the row extended by 15 columns on the
// left and right with both edge mirrors already applied: ext[j] =
// Backup(mirrored(j - 15), y). Pixel X with shift s then reads ext[X + 15 - s].
//
// Blocks: a row is cut into 16-pixel blocks (the last may overlap the one
// before it when the width is not a multiple of 16). Along a block the
// distance from the centre changes by at most 15 (distances of two pixels
// differ by at most their horizontal distance, and the rounded root never
// ties), so every pixel is stored as a byte relative to its block's smallest
// distance. Rows at the same vertical distance from the centre share these
// tables.

#include "platform/ByteGrid.h"
#include "platform/Checked.h"
#include "platform/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ripple {

struct WaveTables;

// Built once per session from the capture and the wave, and owning every
// byte it reads: a plan is either complete or absent, and it stays valid
// whatever happens to the tables it was built from.
class FramePlan {
public:
    // The plan for a capture of rLock into Backup with the session's wave;
    // none when rLock is not a rectangle the fast rewrite covers (it must
    // start at (0, 0) and be at least one pixel).
    static std::optional<FramePlan> forCapture(const RECT& rLock, const OwnedByteGrid& Backup, const WaveTables& wave);

    RECT rect{};
    std::int32_t W = 0;
    std::int32_t H = 0;
    std::int32_t CX = 0;
    std::int32_t CY = 0;

    std::int32_t extStride = 0;
    std::vector<std::uint8_t> ext; // H rows of extStride bytes

    // Blocks, empty when the width is under 16 or a block spans more than 16
    // distances (then every row takes the one-pixel-at-a-time path).
    std::int32_t alignedBlocks = 0; // blocks at X = 0, 16, 32, ...
    std::int32_t blockCount = 0;    // alignedBlocks, plus one ending at W
    std::vector<std::int32_t> blockStart;
    std::vector<std::int32_t> blockMin; // [dy * blockCount + b]
    std::vector<std::uint8_t> blockRel; // [(dy * blockCount + b) * 16 + lane]

    // The rows a frame rewrites (1..H-1), in pairs CY - dy and CY + dy that
    // see the same distances; a row without a partner comes alone.
    struct RowPair {
        std::int32_t dy = 0;
        int count = 0;
        std::int32_t rows[2] = {0, 0};
    };
    std::vector<RowPair> rowPairs;

    // Rows 0..CY of the session's distance table, for the one-pixel path.
    std::int32_t distColumns = 0;
    std::vector<checked::Short> dist;

    static constexpr std::int32_t kMargin = 15;
    // ext rows have room for a 48-byte read from the last block start.
    static constexpr std::int32_t kRowPadding = 32;

    const std::uint8_t* extRow(std::int32_t y) const {
        return ext.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(extStride);
    }
    const checked::Short* distRow(std::int32_t dy) const {
        return dist.data() + static_cast<std::size_t>(dy) * static_cast<std::size_t>(distColumns);
    }
    bool hasBlocks() const { return blockCount > 0; }

private:
    FramePlan(const RECT& rLock, const OwnedByteGrid& Backup, const WaveTables& wave);
    void prepareRows(const OwnedByteGrid& Backup);
    void prepareBlocks();
    void prepareRowPairs();
};

} // namespace ripple
