#pragma once

// One or two rows of a frame at the same vertical distance dy from the
// centre (the rows CY - dy and CY + dy see the same distances, so they share
// the work that turns distances into shifts): for each row r,
// out[r][X] = ext[r][X + 15 - SineTable(d(X))] for X 0..W-1, where d is the
// distance of (X, row) from the centre. offsets[k] is 15 - SineTable(k).

#include "ripple/FramePlan.h"

#include <cstdint>

namespace ripple {

struct RowTargets {
    int count = 0; // 1 or 2
    const std::uint8_t* ext[2] = {nullptr, nullptr};
    std::uint8_t* out[2] = {nullptr, nullptr};
};

inline RowTargets targetsOf(const FramePlan& plan, const FramePlan::RowPair& pair, const ByteGrid& Pixels) {
    RowTargets rows;
    rows.count = pair.count;
    for (int r = 0; r < pair.count; ++r) {
        rows.ext[r] = plan.extRow(pair.rows[r]);
        rows.out[r] = Pixels.row(pair.rows[r]);
    }
    return rows;
}

// A whole frame: every row pair of the plan.
using FrameKernel = void (*)(const FramePlan& plan, const std::uint8_t* offsets, const ByteGrid& Pixels);

void rewriteFrameScalar(const FramePlan& plan, const std::uint8_t* offsets, const ByteGrid& Pixels);

void rewriteRowScalar(const FramePlan& plan, std::int32_t dy, const std::uint8_t* offsets, const RowTargets& rows);

#if defined(__x86_64__) || defined(__i386__)
#define RIPPLE_HAVE_X86_KERNELS 1
void rewriteFrameSsse3(const FramePlan& plan, const std::uint8_t* offsets, const ByteGrid& Pixels);
void rewriteFrameAvx2(const FramePlan& plan, const std::uint8_t* offsets, const ByteGrid& Pixels);
#endif

// The kernel of the active pixel path.
FrameKernel activeFrameKernel();

} // namespace ripple
