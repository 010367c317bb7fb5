/*
 * Rewrites one frame of the locked surface from the captured bytes, by one of two routes. When
 * planCovers accepts the area, rewriteFromPlan hands the frame to the active kernel; otherwise
 * rewriteChecked goes pixel by pixel. Both take their shifts from the sine window, so it must be
 * advanced first.
 */
#include "ripple/FrameRewrite.h"

#include "platform/Checked.h"
#include "platform/Failure.h"
#include "ripple/EdgeMirror.h"
#include "ripple/FramePlan.h"
#include "ripple/RowKernels.h"
#include "ripple/SineWindow.h"
#include "ripple/WaveTables.h"

#include <string>

namespace ripple {

namespace {

void requireInside(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const char* table) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw Failure(std::string(table) + ": (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                      std::to_string(width) + "x" + std::to_string(height) + " grid");
}

} // namespace

bool planCovers(const FramePlan& plan, const ByteGrid& Pixels, const RECT& rArea) {
    return rArea == plan.rect && !Pixels.empty() && Pixels.width() >= plan.W && Pixels.height() >= plan.H;
}

// The kernel indexes the offsets by the plan's distances, so sine must belong to the same wave as
// the plan.
void rewriteFromPlan(const FramePlan& plan, const SineWindow& sine, const ByteGrid& Pixels) {
    activeFrameKernel()(plan, sine.offsets(), Pixels);
}

void rewriteChecked(const WaveTables& wave, const SineWindow& sine, const OwnedByteGrid& Backup,
                    std::int32_t captureWidth, const ByteGrid& Pixels, const RECT& rArea) {
    using namespace checked;
    const Short firstX = toShort(rArea.Left);
    const Short lastX = toShort(std::int64_t{rArea.Right} - 1);
    // The loop counters are shorts: stepping past 32767 overflows.
    for (Short X = firstX; X <= lastX; X = add(X, 1)) {
        // Starting one below Top leaves the top row as it is, like the plan's row pairs.
        const Short firstY = toShort(std::int64_t{rArea.Top} + 1);
        const Short lastY = toShort(std::int64_t{rArea.Bottom} - 1);
        for (Short Y = firstY; Y <= lastY; Y = add(Y, 1)) {
            const Short dx = abs(sub(X, wave.CX));
            const Short dy = abs(sub(Y, wave.CY));
            requireInside(dx, dy, wave.columns, wave.rows, "DistTable");
            const Short d = wave.distAt(dx, dy);
            requireInside(d, 0, sine.size(), 1, "SineTable");
            Short h = sub(X, sine.at(d));
            // X = 3 with shift 10 gives -7 and reads column 7. X = 318 with shift -5 gives 323,
            // which at width 320 mirrors to 2 * 319 - 323 = 315.
            if (h < 0) h = abs(h);
            const std::int32_t column = mirrorRightEdge(h, captureWidth);
            requireInside(column, Y, Backup.width(), Backup.height(), "Backup");
            requireInside(X, Y, Pixels.width(), Pixels.height(), "Pixels");
            Pixels(X, Y) = Backup(column, Y);
        }
    }
}

} // namespace ripple
