#pragma once

// The geometry of the wave: the centre, the distance table and the frequency.
// Rebuilt at every session start; the phase lives in the unit, not here.

#include "platform/Checked.h"
#include "platform/Rect.h"

#include <cstdint>
#include <vector>

namespace ripple {

class SineWindow;

struct WaveTables {
    checked::Short CX = 0;
    checked::Short CY = 0;
    checked::Short MaxDist = 0;
    float Freq = 0.0f;
    // DistTable has columns x 0..A and rows y 0..B, stored row by row so that
    // one row of the screen walks one row of the table.
    std::int32_t columns = 0; // A + 1
    std::int32_t rows = 0;    // B + 1
    std::vector<checked::Short> dist;

    checked::Short distAt(std::int32_t x, std::int32_t y) const {
        return dist[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)];
    }
};

// Builds every field for rLock and Frequency, and recreates the sine table
// with MaxDist + 1 zero entries. A failure leaves at once: the fields already
// set keep their new values, the others their old ones.
void buildWave(WaveTables& wave, SineWindow& sine, float Frequency, const RECT& rLock);

} // namespace ripple
