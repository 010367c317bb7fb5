/*
 * Keeps a surface's pixels in one zero-filled byte vector and enforces the lock and loss rules
 * around it. Lock records a rectangle, GetLockedArray gives a view of just that part, and Unlock
 * must name the same rectangle again, so the calls have to come in that order. Misuse raises
 * Failure, whereas BltFast reports its refusals as status codes. The lock and the lost flag are
 * separate states: Lock and BltFast refuse on either, and restore clears only the loss.
 */
#include "platform/MemorySurface.h"

#include "platform/Failure.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ripple {

namespace {

std::string describe(const RECT& r) {
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
           std::to_string(r.Bottom) + ")";
}

// Rows are padded to a multiple of 16 bytes, as display memory usually is, so
// that nothing may assume the pitch equals the width.
std::ptrdiff_t pitchFor(std::int32_t width, std::int32_t bytesPerPixel) {
    // Rounds up to the next multiple of 16: 100 pixels at 1 byte give (100 + 15) / 16 * 16 = 112,
    // while 640 at 4 bytes stay 2560.
    const std::ptrdiff_t bytes = std::ptrdiff_t{width} * bytesPerPixel;
    return (bytes + 15) / 16 * 16;
}

} // namespace

MemorySurface::MemorySurface(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, std::int32_t caps)
    : width_(width), height_(height), bitsPerPixel_(bitsPerPixel), caps_(caps) {
    // Depth is checked before the pitch is worked out, because bytesPerPixel divides by 8 and
    // needs a whole number of bytes.
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32)
        throw Failure("surface: unsupported pixel depth " + std::to_string(bitsPerPixel) + " bits");
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        throw Failure("surface: unsupported size " + std::to_string(width) + "x" + std::to_string(height));
    pitch_ = pitchFor(width, bitsPerPixel / 8);
    pixels_.assign(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height), 0);
}

// The flags and the event are ignored: a surface that is already locked fails at once instead of
// being waited for. Every check comes before locked_ and desc are written, so a refused Lock
// changes nothing.
void MemorySurface::Lock(const RECT& rect, DDSURFACEDESC2& desc, std::int32_t, std::int32_t) {
    if (lost_) throw Failure("Lock: the surface is lost");
    if (locked_) throw Failure("Lock: the surface is already locked");
    // Right and Bottom may equal the width and height since they are exclusive; an empty or
    // reversed rectangle is refused.
    if (rect.Left < 0 || rect.Top < 0 || rect.Right > width_ || rect.Bottom > height_ || rect.Left >= rect.Right ||
        rect.Top >= rect.Bottom)
        throw Failure("Lock: rectangle " + describe(rect) + " is not inside the " + std::to_string(width_) + "x" +
                      std::to_string(height_) + " surface");
    locked_ = rect;
    GetSurfaceDesc(desc);
}

ByteGrid MemorySurface::GetLockedArray() {
    if (!locked_) throw Failure("GetLockedArray: the surface is not locked");
    const RECT& r = *locked_;
    // The grid starts at the locked corner but steps by the full surface pitch, and its width
    // counts bytes, not pixels. At 16 bits with a pitch of 208, a lock at Left 10, Top 2 starts at
    // byte 2 * 208 + 10 * 2 = 436.
    return ByteGrid(pixels_.data() + r.Top * pitch_ + std::ptrdiff_t{r.Left} * bytesPerPixel(), pitch_,
                    (r.Right - r.Left) * bytesPerPixel(), r.Bottom - r.Top);
}

void MemorySurface::Unlock(const RECT& rect) {
    if (!locked_) throw Failure("Unlock: the surface is not locked");
    if (!(rect == *locked_))
        throw Failure("Unlock: rectangle " + describe(rect) + " is not the locked one " + describe(*locked_));
    locked_.reset();
}

SurfacePtr MemorySurface::GetAttachedSurface(std::int32_t caps) {
    throw Failure("GetAttachedSurface: no surface with caps " + std::to_string(caps) + " is attached");
}

// Leaves backBufferCount as the caller had it.
void MemorySurface::GetSurfaceDesc(DDSURFACEDESC2& desc) {
    desc.flags = kFileSurfaceFlags;
    desc.caps = caps_;
    desc.width = width_;
    desc.height = height_;
    desc.rgbBitCount = bitsPerPixel_;
}

void MemorySurface::SetFontTransparency(bool transparent) { fontTransparent_ = transparent; }
void MemorySurface::SetForeColor(Colour colour) { foreColor_ = colour; }

void MemorySurface::DrawText(std::int32_t, std::int32_t, std::string_view, bool) {
    throw Failure("DrawText: this surface cannot draw text");
}

std::int32_t MemorySurface::BltFast(std::int32_t x, std::int32_t y, const SurfacePtr& source, const RECT& sourceRect,
                                    std::int32_t) {
    // A null source also ends up here as a null pointer, so it is reported as a wrong format.
    auto* from = dynamic_cast<MemorySurface*>(source.get());
    if (from == nullptr || from->bitsPerPixel_ != bitsPerPixel_) return kStatusWrongFormat;
    if (lost_ || from->lost_) return kStatusSurfaceLost;
    // A lock on either surface blocks the copy, whatever rectangle it covers.
    if (locked_ || from->locked_) return kStatusInvalidRect;
    // Clip the source rectangle to the source, then the destination to this surface.
    std::int64_t sl = std::max(sourceRect.Left, 0), st = std::max(sourceRect.Top, 0);
    std::int64_t sr = std::min(sourceRect.Right, from->width_), sb = std::min(sourceRect.Bottom, from->height_);
    // Columns and rows cut from the source's left and top shift the destination by as much: Left
    // -3 with x 10 gives sl 0 and dx 13. The sums are 64-bit so that extreme coordinates cannot
    // overflow.
    std::int64_t dx = std::int64_t{x} + (sl - sourceRect.Left), dy = std::int64_t{y} + (st - sourceRect.Top);
    // A destination left of the surface skips source columns instead: x -5 with source columns 0
    // to 20 copies columns 5 to 20 to column 0.
    if (dx < 0) {
        sl -= dx;
        dx = 0;
    }
    if (dy < 0) {
        st -= dy;
        dy = 0;
    }
    sr = std::min<std::int64_t>(sr, sl + (width_ - dx));
    sb = std::min<std::int64_t>(sb, st + (height_ - dy));
    // A copy clipped away entirely counts as success.
    if (sl >= sr || st >= sb) return DD_OK;
    const std::size_t rowBytes = static_cast<std::size_t>((sr - sl) * bytesPerPixel());
    // Goes row by row because the two surfaces may have different pitches.
    for (std::int64_t row = st; row < sb; ++row) {
        std::memmove(pixels_.data() + (dy + row - st) * pitch_ + dx * bytesPerPixel(),
                     from->pixels_.data() + row * from->pitch_ + sl * bytesPerPixel(), rowBytes);
    }
    return DD_OK;
}

void MemorySurface::Flip(const SurfacePtr&, std::int32_t) {
    throw Failure("Flip: this surface is not a flipping surface");
}

void MemorySurface::markLost() {
    lost_ = true;
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
}

void MemorySurface::restore() { lost_ = false; }

// Only the pixel vectors change places; the lock, the lost flag and the text settings stay with
// their own surface. Equal size and depth also mean equal pitch, so each surface's pitch_ still
// fits its new pixels.
void MemorySurface::swapPixels(MemorySurface& other) {
    if (other.width_ != width_ || other.height_ != height_ || other.bitsPerPixel_ != bitsPerPixel_)
        throw Failure("swapPixels: the surfaces differ in size or depth");
    pixels_.swap(other.pixels_);
}

void MemorySurface::requireUsable(const char* operation) const {
    if (lost_) throw Failure(std::string(operation) + ": the surface is lost");
    if (locked_) throw Failure(std::string(operation) + ": the surface is locked");
}

} // namespace ripple
