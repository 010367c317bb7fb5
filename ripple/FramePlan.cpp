/*
 * Turns a capture and its wave into tables that stay fixed for a session, so that a frame only
 * adds the changing sine offsets. forCapture accepts or refuses the rectangle, and the constructor
 * then copies the distances and prepares source rows, blocks and row pairs. The blocks are derived
 * from the copied distances, so that copy has to come first.
 */
#include "ripple/FramePlan.h"

#include "ripple/EdgeMirror.h"
#include "ripple/TableLimits.h"
#include "ripple/WaveTables.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace ripple {

std::optional<FramePlan> FramePlan::forCapture(const RECT& rLock, const OwnedByteGrid& Backup, const WaveTables& wave) {
    if (rLock.Left != 0 || rLock.Top != 0 || rLock.Right < 1 || rLock.Bottom < 1) return std::nullopt;
    return FramePlan(rLock, Backup, wave);
}

FramePlan::FramePlan(const RECT& rLock, const OwnedByteGrid& Backup, const WaveTables& wave)
    : rect(rLock), W(rLock.Right), H(rLock.Bottom), CX(wave.CX), CY(wave.CY), distColumns(wave.columns) {
    // The wave was built for this rectangle, so its table has at least
    // CY + 1 rows of at least CX + 1 columns.
    const auto distCells = static_cast<std::size_t>(CY + 1) * static_cast<std::size_t>(distColumns);
    dist.assign(wave.dist.begin(), wave.dist.begin() + static_cast<std::ptrdiff_t>(distCells));
    prepareRows(Backup);
    prepareBlocks();
    prepareRowPairs();
}

void FramePlan::prepareRows(const OwnedByteGrid& Backup) {
    extStride = W + kRowPadding;
    requireTableFits("source rows", std::int64_t{extStride} * H, 1);
    ext.assign(static_cast<std::size_t>(extStride) * static_cast<std::size_t>(H), 0);
    for (std::int32_t y = 0; y < H; ++y) {
        std::uint8_t* row = ext.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(extStride);
        // j = 0 stands for column -15 and j = W + 29 for column W + 14. With W = 320 these read
        // columns 15 and 304; the last two bytes of the stride stay 0.
        for (std::int32_t j = 0; j < W + 2 * kMargin; ++j) row[j] = Backup(mirroredColumn(j - kMargin, W), y);
    }
}

void FramePlan::prepareBlocks() {
    // Both counts stay 0 until every block has passed the span check, so an early return leaves
    // hasBlocks() false.
    alignedBlocks = 0;
    blockCount = 0;
    if (W < 16) return;
    const std::int32_t aligned = W / 16;
    const std::int32_t count = aligned + (W % 16 != 0 ? 1 : 0);
    blockStart.resize(static_cast<std::size_t>(count));
    for (std::int32_t b = 0; b < aligned; ++b) blockStart[static_cast<std::size_t>(b)] = 16 * b;
    // A width of 40 gives starts 0, 16 and 24. Pixels 24..31 are then written twice with the same
    // bytes, because the source is ext and not the surface.
    if (count > aligned) blockStart[static_cast<std::size_t>(aligned)] = W - 16;

    const std::int64_t dyRows = std::int64_t{CY} + 1;
    requireTableFits("block distances", dyRows * count * 16, 1);
    blockMin.assign(static_cast<std::size_t>(dyRows * count), 0);
    blockRel.assign(static_cast<std::size_t>(dyRows * count * 16), 0);
    for (std::int32_t dy = 0; dy <= CY; ++dy) {
        const checked::Short* row = distRow(dy);
        for (std::int32_t b = 0; b < count; ++b) {
            const std::int32_t x0 = blockStart[static_cast<std::size_t>(b)];
            std::int32_t lowest = row[std::abs(x0 - CX)];
            std::int32_t highest = lowest;
            for (std::int32_t lane = 1; lane < 16; ++lane) {
                const std::int32_t d = row[std::abs(x0 + lane - CX)];
                lowest = std::min(lowest, d);
                highest = std::max(highest, d);
            }
            // Cannot happen for true distances; if it did, the one-pixel
            // path stays exact.
            if (highest - lowest > 15) return;
            const auto at =
                static_cast<std::size_t>(dy) * static_cast<std::size_t>(count) + static_cast<std::size_t>(b);
            // Distances 100..115 store 100 here and 0..15 in the lanes; the SIMD kernels load 16
            // offsets from index 100 and shuffle them by the lane bytes.
            blockMin[at] = lowest;
            for (std::int32_t lane = 0; lane < 16; ++lane)
                blockRel[at * 16 + static_cast<std::size_t>(lane)] =
                    static_cast<std::uint8_t>(row[std::abs(x0 + lane - CX)] - lowest);
        }
    }
    alignedBlocks = aligned;
    blockCount = count;
}

void FramePlan::prepareRowPairs() {
    rowPairs.clear();
    // The top row is never rewritten.
    for (std::int32_t dy = 0; dy < CY; ++dy) {
        RowPair pair;
        pair.dy = dy;
        for (const std::int32_t Y : {CY - dy, CY + dy}) {
            // For dy = 0 both candidates are row CY, so the second is dropped. With CY = 100 and H
            // = 150, dy = 60 keeps only row 40, since row 160 is past the picture.
            if (Y < 1 || Y >= H || (dy == 0 && pair.count == 1)) continue;
            pair.rows[pair.count++] = Y;
        }
        if (pair.count > 0) rowPairs.push_back(pair);
    }
}

} // namespace ripple
