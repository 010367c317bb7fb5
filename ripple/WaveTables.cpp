#include "ripple/WaveTables.h"
#include "platform/Failure.h"
#include "ripple/SineWindow.h"
#include "ripple/TableLimits.h"

#include <cmath>
#include <string>

namespace ripple {

namespace {

double squared(checked::Short v) { return static_cast<double>(v) * static_cast<double>(v); }

std::int32_t tableBound(std::int32_t extent) {
    // round(extent / 2 + 1) in floating point, ties to even.
    const std::int32_t bound = checked::roundToInt32(static_cast<double>(extent) / 2.0 + 1.0);
    if (bound < 0) throw Failure("DistTable: index range 0.." + std::to_string(bound) + " is empty");
    return bound;
}

} // namespace

void buildWave(WaveTables& wave, SineWindow& sine, float Frequency, const RECT& rLock) {
    // The table is made before the size is known to fit a short.
    const std::int32_t A = tableBound(checked::sub32(rLock.Right, rLock.Left));
    const std::int32_t B = tableBound(checked::sub32(rLock.Bottom, rLock.Top));
    requireTableFits("DistTable", (std::int64_t{A} + 1) * (std::int64_t{B} + 1), 2);
    wave.columns = A + 1;
    wave.rows = B + 1;
    wave.dist.assign(static_cast<std::size_t>(wave.columns) * static_cast<std::size_t>(wave.rows), 0);

    const checked::Short W = checked::toShort(std::int64_t{rLock.Right} - rLock.Left);
    const checked::Short H = checked::toShort(std::int64_t{rLock.Bottom} - rLock.Top);
    wave.CY = checked::add(checked::halve(H), 1);
    wave.CX = checked::add(checked::halve(W), 1);

    // The squares are taken in double precision: CX * CX overflows a short.
    wave.MaxDist = checked::roundToShort(std::sqrt(squared(wave.CY) + squared(wave.CX)) + 2.0);

    for (checked::Short y = 0; y <= wave.CY; ++y) {
        for (checked::Short x = 0; x <= wave.CX; ++x) {
            // Only a rectangle with a negative size gets here with a centre
            // outside the table.
            if (x >= wave.columns || y >= wave.rows)
                throw Failure("DistTable: cell (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") is outside the table");
            wave.dist[static_cast<std::size_t>(y) * static_cast<std::size_t>(wave.columns) +
                      static_cast<std::size_t>(x)] = checked::roundToShort(std::sqrt(squared(y) + squared(x)));
        }
    }

    sine.create(wave.MaxDist + 1);

    // Compared in single precision: 0.01f is the float nearest to 0.01.
    float Freq = Frequency;
    if (Freq < 0.01f) Freq = 0.01f;
    if (Freq > 1.0f) Freq = 1.0f;
    wave.Freq = Freq;
}

} // namespace ripple
