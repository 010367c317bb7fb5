#include "ripple/Capture.h"

#include "platform/Checked.h"
#include "platform/DisplayTypes.h"
#include "platform/Failure.h"
#include "ripple/TableLimits.h"

#include <cstring>
#include <string>

namespace ripple {

namespace {

// short(2 * extent): a checked 32-bit product, then a checked short.
std::int32_t doubledBound(std::int32_t from, std::int32_t to) {
    const checked::Short bound = checked::toShort(checked::mul32(2, checked::sub32(to, from)));
    if (bound < 0) throw Failure("Backup: index range 0.." + std::to_string(bound) + " is empty");
    return bound;
}

// The copy loops run x 0..last with a short counter; the whole range must lie
// inside both grids, and a counter that would step past 32767 overflows.
void requireCopyRange(std::int32_t last, std::int32_t pixelsExtent, std::int32_t backupExtent, const char* axis) {
    if (last >= pixelsExtent || last >= backupExtent)
        throw Failure(std::string("capture: ") + axis + " " + std::to_string(last) +
                      " is outside the locked surface or Backup");
    if (last == 32767) throw Failure(std::string("overflow: capture ") + axis + " counter passes 32767");
}

} // namespace

void captureBackdrop(OwnedByteGrid& Backup, const SurfacePtr& surface, const RECT& rLock) {
    const std::int32_t columnBound = doubledBound(rLock.Left, rLock.Right);
    const std::int32_t rowBound = doubledBound(rLock.Top, rLock.Bottom);
    requireTableFits("Backup", (std::int64_t{columnBound} + 1) * (std::int64_t{rowBound} + 1), 1);
    Backup = OwnedByteGrid(columnBound + 1, rowBound + 1);

    DDSURFACEDESC2 scratch;
    require(surface, "Lock: there is no surface").Lock(rLock, scratch, DDLOCK_WAIT, 0);
    const ByteGrid Pixels = surface->GetLockedArray();

    // The ranges start at 0, not at rLock.Left and rLock.Top.
    const checked::Short lastX = checked::toShort(std::int64_t{rLock.Right} - 1);
    const checked::Short lastY = checked::toShort(std::int64_t{rLock.Bottom} - 1);
    if (lastX >= 0 && lastY >= 0) {
        requireCopyRange(lastX, Pixels.width(), Backup.width(), "column");
        requireCopyRange(lastY, Pixels.height(), Backup.height(), "row");
        for (std::int32_t y = 0; y <= lastY; ++y)
            std::memcpy(Backup.view().row(y), Pixels.row(y), static_cast<std::size_t>(lastX) + 1);
    }

    surface->Unlock(rLock);
}

} // namespace ripple
