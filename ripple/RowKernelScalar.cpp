/*
 * Rewrites planned rows one pixel at a time; the SIMD frames also fall back to it when the plan
 * has no blocks.
 */
#include "ripple/RowKernels.h"

namespace ripple {

void rewriteRowScalar(const FramePlan& plan, std::int32_t dy, const std::uint8_t* offsets, const RowTargets& rows) {
    const checked::Short* dist = plan.distRow(dy);
    const std::int32_t CX = plan.CX;
    for (int r = 0; r < rows.count; ++r) {
        const std::uint8_t* ext = rows.ext[r];
        std::uint8_t* out = rows.out[r];
        for (std::int32_t X = 0; X < plan.W; ++X) {
            const std::int32_t dx = X < CX ? CX - X : X - CX;
            // The offset is 15 minus the shift: at X = 20 a shift of 4 gives 11, and ext[31] holds
            // column 16.
            out[X] = ext[X + offsets[dist[dx]]];
        }
    }
}

void rewriteFrameScalar(const FramePlan& plan, const std::uint8_t* offsets, const ByteGrid& Pixels) {
    for (const FramePlan::RowPair& pair : plan.rowPairs)
        rewriteRowScalar(plan, pair.dy, offsets, targetsOf(plan, pair, Pixels));
}

} // namespace ripple
