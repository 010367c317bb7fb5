#pragma once

// The row loops that FrameScaler makes its frames with, one table for each
// choice of instructions: the portable loops (ScalerKernelsPortable.cpp),
// AVX2 (ScalerKernelsAvx2.cpp) and AVX-512 with VBMI
// (ScalerKernelsAvx512.cpp). Every table writes the same picture. The wide
// ones carry their instruction set as an attribute on each function, not as
// a flag for their whole file, so that nothing inline that the files share
// (theirs or the standard library's) is compiled for a processor the
// program may not run on.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ripple::qt {

// The default palette in the forms that the lookups read: whole words, and
// each channel's 256 levels on their own, for lookups that pick bytes.
struct PaletteTables {
    std::array<std::uint32_t, 256> words;
    alignas(64) std::array<std::array<std::uint8_t, 256>, 3> levels; // blue, green, red
};

const PaletteTables& paletteTables();

// The screen rows that end on one source row, when the picture is enlarged
// across: the source row made across (into across, kept for the rows below
// that blend with it) from its pixels and the blends across its edges; the
// one screen row across the edge above it, if any, blended from the row
// above made across before (upper) and this one, weighing weight; and the
// screen rows that are copies of it.
struct RowGroup {
    std::uint32_t* across;
    const std::uint32_t* pixels;
    const std::uint32_t* blends;
    const std::uint32_t* pick;
    std::size_t width;
    std::uint32_t* blended; // null when no row crosses the edge above
    const std::uint32_t* upper;
    std::uint32_t weight;
    std::uint32_t* const* copies;
    std::size_t copyCount;
};

struct ScalerKernels {
    // 8-bit pixels through the palette.
    void (*lookUp)(std::uint32_t* out, const std::uint8_t* in, const PaletteTables& palette, std::size_t count);
    // lookUp and then blendAcross over the row's count - 1 edges, the
    // pixels into out and the blends into blends.
    void (*lookUpWithBlends)(std::uint32_t* out, std::uint32_t* blends, const std::uint8_t* in,
                             const PaletteTables& palette, const std::uint16_t* weights, std::size_t count);
    // The blend across each edge of a row, pixel k with pixel k + 1, the
    // right one weighing weights[k].
    void (*blendAcross)(std::uint32_t* out, const std::uint32_t* row, const std::uint16_t* weights, std::size_t edges);
    // Each screen column takes a source pixel or the blend across the edge
    // to its right: column i takes entry pick[i] & 0x7FFFFFFF of the blends
    // if pick[i]'s top bit is set, else of the pixels. The columns move on
    // by one source pixel at most.
    void (*spread)(std::uint32_t* out, const std::uint32_t* pixels, const std::uint32_t* blends,
                   const std::uint32_t* pick, std::size_t count);
    // Below a scale of 1, a screen row sums several rows channel by channel,
    // in 256ths of a level (at most 255 x 256), and is rounded at the end.
    void (*weighDown)(std::uint16_t* sum, const std::uint8_t* row, std::uint16_t weight, std::size_t bytes);
    void (*addDown)(std::uint16_t* sum, const std::uint8_t* row, std::uint16_t weight, std::size_t bytes);
    void (*roundSums)(std::uint8_t* out, const std::uint16_t* sum, std::size_t bytes);
    // The rows of the screen, each written once: a finished row, and two
    // rows blended into the screen row between them, the lower weighing w.
    // The wide tables stream them past the cache (see ScalerBlocksAvx2.h).
    void (*streamRow)(std::uint32_t* out, const std::uint32_t* row, std::size_t count);
    void (*streamBlendDown)(std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t w,
                            std::size_t count);
    // A whole RowGroup.
    void (*writeRows)(const RowGroup& group);
};

const ScalerKernels& portableKernels();
// Null where the program is built for a processor without them; whether
// this processor runs them is FrameScaler::available's business.
const ScalerKernels* avx2Kernels();
const ScalerKernels* avx512Kernels();

} // namespace ripple::qt
