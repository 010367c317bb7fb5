#include "ripple/RowKernels.h"

namespace ripple {

void rewriteRowScalar(const FramePlan& plan, std::int32_t dy, const std::uint8_t* ext, const std::uint8_t* offsets,
                      std::uint8_t* out) {
    const checked::Short* dist = plan.distRow(dy);
    const std::int32_t CX = plan.CX;
    for (std::int32_t X = 0; X < plan.W; ++X) {
        const std::int32_t dx = X < CX ? CX - X : X - CX;
        out[X] = ext[X + offsets[dist[dx]]];
    }
}

} // namespace ripple
