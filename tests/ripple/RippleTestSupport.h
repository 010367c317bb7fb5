#pragma once

// Pictures, surfaces and an independent calculation of the expected frames
// for the ripple unit's tests.

#include "platform/Failure.h"
#include "platform/MemorySurface.h"
#include "platform/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ripple::test {

// A W x H picture of bytes, row by row. Never 0, and neighbouring columns
// differ, so a pixel taken from the wrong column or from Backup's zero fill
// shows.
struct Picture {
    std::int32_t W = 0;
    std::int32_t H = 0;
    std::vector<std::uint8_t> bytes;

    static Picture pattern(std::int32_t W, std::int32_t H);
    std::uint8_t at(std::int32_t x, std::int32_t y) const {
        return bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x)];
    }
};

// A surface whose Lock, GetLockedArray and Unlock can be made to fail, and
// that can accept the unlocking of a surface that is not locked.
class ScriptedSurface : public MemorySurface {
public:
    using MemorySurface::MemorySurface;

    int lockFailures = 0;   // so many next Locks fail
    int unlockFailures = 0; // so many next Unlocks fail; -1: every one
    bool lockedArrayFails = false;
    bool acceptsUnlockWhenUnlocked = false;
    int locks = 0;
    int unlocks = 0;

    void Lock(const RECT& rect, DDSURFACEDESC2& desc, std::int32_t flags, std::int32_t event) override;
    ByteGrid GetLockedArray() override;
    void Unlock(const RECT& rect) override;
};

std::shared_ptr<ScriptedSurface> surfaceShowing(const Picture& picture);
Picture surfaceContents(const MemorySurface& surface);

// The frame the ripple must produce on a surface that held `picture` when it
// was captured, at the given phase and frequency: row 0 keeps its bytes, and
// every other pixel is taken from its row at the column shifted by the wave,
// mirrored at both edges of the picture. Written independently of the unit.
Picture expectedFrame(const Picture& picture, float freq, std::int64_t phase);
std::int32_t expectedShift(std::int32_t distance, float freq, std::int64_t phase);

} // namespace ripple::test
