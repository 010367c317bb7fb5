#pragma once

// The pixel loop ported plainly, as a yardstick for the ripple unit: columns
// outer and rows inner, every short operation checked, and the whole sine
// table recomputed every frame. It mirrors at both edges and counts the
// phase in 64 bits, as the unit does, so both do the same work.

#include "platform/ByteGrid.h"
#include "platform/Checked.h"

#include <cstdint>
#include <vector>

namespace ripple::bench {

class StraightPort {
public:
    // Builds the tables and captures a W x H picture from Pixels.
    StraightPort(const ByteGrid& Pixels, std::int32_t W, std::int32_t H, float Freq);
    // Advances the phase and rewrites rows 1..H-1 of Pixels.
    void frame(const ByteGrid& Pixels);
    std::int64_t Phase() const { return Phase_; }
    void setPhase(std::int64_t phase) { Phase_ = phase; }

private:
    using Short = checked::Short;
    Short W_, H_, CX_, CY_, MaxDist_;
    std::int32_t rows_;
    float Freq_;
    std::int64_t Phase_ = 0;
    std::vector<Short> DistTable_; // [x * rows + y]
    std::vector<Short> SineTable_;
    OwnedByteGrid Backup_;
};

} // namespace ripple::bench
