#pragma once

// One row of a frame: out[X] = ext[X + 15 - SineTable(d(X))] for X 0..W-1,
// where d is the distance of (X, row) from the centre and dy the row's
// vertical distance from it. offsets[k] is 15 - SineTable(k).

#include "ripple/FramePlan.h"

#include <cstdint>

namespace ripple {

using RowKernel = void (*)(const FramePlan& plan, std::int32_t dy, const std::uint8_t* ext,
                           const std::uint8_t* offsets, std::uint8_t* out);

void rewriteRowScalar(const FramePlan& plan, std::int32_t dy, const std::uint8_t* ext, const std::uint8_t* offsets,
                      std::uint8_t* out);

#if defined(__x86_64__) || defined(__i386__)
#define RIPPLE_HAVE_X86_KERNELS 1
void rewriteRowSsse3(const FramePlan& plan, std::int32_t dy, const std::uint8_t* ext, const std::uint8_t* offsets,
                     std::uint8_t* out);
void rewriteRowAvx2(const FramePlan& plan, std::int32_t dy, const std::uint8_t* ext, const std::uint8_t* offsets,
                    std::uint8_t* out);
#endif

// The kernel of the active pixel path.
RowKernel activeRowKernel();

} // namespace ripple
