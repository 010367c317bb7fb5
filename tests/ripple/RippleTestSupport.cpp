/*
 * Builds the test pictures, the surface that fails on request, and the frame the ripple unit is
 * expected to produce. Pictures go onto a surface and come back through its raw bytes, without
 * Lock or Unlock, so the failure settings and call counters are untouched by it. The expected
 * frame is computed pixel by pixel: distance from the centre gives a shift, and the shift gives a
 * source column mirrored into the picture.
 */
#include "RippleTestSupport.h"

#include <cmath>
#include <cstdlib>

namespace ripple::test {

Picture Picture::pattern(std::int32_t W, std::int32_t H) {
    Picture p{W, H, {}};
    p.bytes.resize(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    for (std::int32_t y = 0; y < H; ++y)
        for (std::int32_t x = 0; x < W; ++x)
            p.bytes[static_cast<std::size_t>(y * W + x)] =
                static_cast<std::uint8_t>(1 + (x * 37 + y * 11 + x * y) % 255);
    return p;
}

void ScriptedSurface::Lock(const RECT& rect, DDSURFACEDESC2& desc, std::int32_t flags, std::int32_t event) {
    ++locks;
    // Throws before the base class is reached, so a refused Lock leaves the lock state as it was
    // but is still counted in locks.
    if (lockFailures > 0) {
        --lockFailures;
        throw Failure("Lock refused by the test");
    }
    MemorySurface::Lock(rect, desc, flags, event);
}

ByteGrid ScriptedSurface::GetLockedArray() {
    if (lockedArrayFails) throw Failure("GetLockedArray refused by the test");
    return MemorySurface::GetLockedArray();
}

void ScriptedSurface::Unlock(const RECT& rect) {
    ++unlocks;
    // Checked before acceptsUnlockWhenUnlocked, so an armed failure wins over it. A negative count
    // is not decremented and never runs out.
    if (unlockFailures != 0) {
        if (unlockFailures > 0) --unlockFailures;
        throw Failure("Unlock refused by the test");
    }
    if (!isLocked() && acceptsUnlockWhenUnlocked) return;
    MemorySurface::Unlock(rect);
}

std::shared_ptr<ScriptedSurface> surfaceShowing(const Picture& picture) {
    auto surface = std::make_shared<ScriptedSurface>(picture.W, picture.H);
    for (std::int32_t y = 0; y < picture.H; ++y)
        for (std::int32_t x = 0; x < picture.W; ++x) surface->bits()[y * surface->pitch() + x] = picture.at(x, y);
    return surface;
}

Picture surfaceContents(const MemorySurface& surface) {
    Picture p{surface.width(), surface.height(), {}};
    for (std::int32_t y = 0; y < p.H; ++y)
        for (std::int32_t x = 0; x < p.W; ++x) p.bytes.push_back(surface.bits()[y * surface.pitch() + x]);
    return p;
}

std::int32_t expectedShift(std::int32_t distance, float freq, std::int64_t phase) {
    // Unsigned subtraction wraps where the signed one would overflow, as it would for distance 1
    // at the lowest 64-bit phase.
    const auto k = static_cast<std::uint64_t>(std::int64_t{distance}) - static_cast<std::uint64_t>(phase);
    // At distance 0, phase 1 and frequency 0.3 this is sin(-0.3), about -0.296; times 15 it is
    // -4.43, a shift of -4.
    const double wave = std::sin(static_cast<double>(static_cast<std::int64_t>(k)) * double{freq});
    return static_cast<std::int32_t>(std::nearbyint(wave * 15.0));
}

namespace {

// Mirroring at column 0 and at column W-1 repeats with period 2(W-1).
std::int32_t reflected(std::int32_t h, std::int32_t W) {
    // A single column would make the period 0, and the remainder below would divide by zero.
    if (W == 1) return 0;
    const std::int32_t period = 2 * (W - 1);
    // The remainder of a negative h is negative, hence the added period. For W = 24 the period is
    // 46: h = -3 gives 43 and so column 3, h = 25 gives column 21.
    const std::int32_t m = ((h % period) + period) % period;
    return m < W ? m : period - m;
}

} // namespace

Picture expectedFrame(const Picture& picture, float freq, std::int64_t phase) {
    Picture frame = picture;
    const std::int32_t cx = picture.W / 2 + 1;
    const std::int32_t cy = picture.H / 2 + 1;
    for (std::int32_t Y = 1; Y < picture.H; ++Y) {
        for (std::int32_t X = 0; X < picture.W; ++X) {
            const double dx = X - cx;
            const double dy = Y - cy;
            const auto distance = static_cast<std::int32_t>(std::lround(std::sqrt(dx * dx + dy * dy)));
            const std::int32_t h = X - expectedShift(distance, freq, phase);
            // Reads the untouched picture, not the frame being built, so pixels already shifted do
            // not feed into later ones.
            frame.bytes[static_cast<std::size_t>(Y * picture.W + X)] = picture.at(reflected(h, picture.W), Y);
        }
    }
    return frame;
}

} // namespace ripple::test
