#pragma once

// The rewrite of one frame from Backup into the locked surface's bytes.

#include "platform/ByteGrid.h"
#include "platform/Rect.h"

#include <cstdint>

namespace ripple {

class FramePlan;
struct WaveTables;
class SineWindow;

// True when rArea is the captured rectangle and Pixels covers it, so the
// precomputed plan rewrites the frame without any range check.
bool planCovers(const FramePlan& plan, const ByteGrid& Pixels, const RECT& rArea);

// Rows 1..H-1 of the captured rectangle, through the active pixel path.
void rewriteFromPlan(const FramePlan& plan, const SineWindow& sine, const ByteGrid& Pixels);

// The pixel loop one pixel at a time, columns outer and rows inner, every
// short operation and every table access checked: a rectangle that would
// reach outside a table fails at the first such access (the pixels before it
// are already rewritten). captureWidth is the width the right edge mirrors at.
void rewriteChecked(const WaveTables& wave, const SineWindow& sine, const OwnedByteGrid& Backup,
                    std::int32_t captureWidth, const ByteGrid& Pixels, const RECT& rArea);

} // namespace ripple
