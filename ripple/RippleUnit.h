#pragma once

// The ripple: the wave tables, the captured picture and the per-frame rewrite
// of a locked 8-bit surface. The unit reaches the animation window only
// through the end-of-session action it is given and the arguments it gets.

#include "platform/ByteGrid.h"
#include "platform/Checked.h"
#include "platform/DirectDraw.h"
#include "platform/DisplayTypes.h"
#include "platform/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ripple {

class RippleUnit {
public:
    using Short = checked::Short;

    // endit ends the session; ProcessMemory's failure path calls it.
    explicit RippleUnit(std::function<void()> endit);
    ~RippleUnit();
    RippleUnit(const RippleUnit&) = delete;
    RippleUnit& operator=(const RippleUnit&) = delete;

    // Builds the wave tables for rLock and Frequency, then captures the
    // surface's bytes into Backup. No failure path: failures pass to the caller.
    void InitWave(float& Frequency, SurfacePtr& surface, RECT& rLock);

    // Advances the wave and rewrites the surface's bytes from Backup. Its
    // failure path unlocks the surface and calls endit; a failure inside that
    // path passes to the caller.
    void ProcessMemory(SurfacePtr& surface, RECT& rArea);

    // The wave state, for the animation window and for tests.
    Short CX() const;
    Short CY() const;
    Short MaxDist() const;
    std::int32_t distTableColumns() const; // A + 1
    std::int32_t distTableRows() const;    // B + 1
    Short DistTable(std::int32_t x, std::int32_t y) const;
    std::int32_t sineTableSize() const; // MaxDist + 1
    Short SineTable(std::int32_t k) const;
    float Freq() const;
    // Counts frames across sessions in 64 bits; the count wraps around
    // instead of failing. setPhase takes any value; the next frame computes
    // the whole sine table for it.
    std::int64_t Phase() const;
    void setPhase(std::int64_t phase);
    const OwnedByteGrid& Backup() const;
    const DDSURFACEDESC2& ddsdLock() const;

private:
    // ProcessMemory's failure path.
    void endAfterFailure(SurfacePtr& surface, RECT& rArea);

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace ripple
