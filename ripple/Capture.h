#pragma once

// The capture half of InitWave: Backup gets the surface's bytes.

#include "platform/ByteGrid.h"
#include "platform/DirectDraw.h"
#include "platform/Rect.h"

namespace ripple {

// Recreates Backup with x 0..2W and y 0..2H, all 0, then copies x
// 0..rLock.Right-1, y 0..rLock.Bottom-1 from the surface locked over rLock.
// No failure path: a failure after Lock leaves the surface locked.
void captureBackdrop(OwnedByteGrid& Backup, const SurfacePtr& surface, const RECT& rLock);

} // namespace ripple
