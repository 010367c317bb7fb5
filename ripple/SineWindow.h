#pragma once

// SineTable(k) = round(sin((k - Phase) * Freq) * 15) for k 0..MaxDist.
//
// Between two frames the table only moves up one index and gains one new
// entry at k = 0, so the entries live in a longer buffer and the window onto
// it slides down by one each frame: one sine per frame instead of one per
// distance. When the window reaches the start of the buffer it is moved back
// to the far end (a copy, no sines). Beside each entry the buffer keeps the
// byte 15 - SineTable(k), which the pixel kernels use as a source offset.

#include "platform/Checked.h"

#include <cstdint>
#include <vector>

namespace ripple {

class SineWindow {
public:
    // Recreates the table with `size` entries, all 0. The next advance
    // computes every entry.
    void create(std::int32_t size);
    // The phase was set from outside: the next advance computes every entry.
    void invalidate() { stale_ = true; }
    // Brings the table to `phase`, which is one more than the phase it was
    // computed for unless the table is stale. A failure (only possible for a
    // NaN frequency) leaves the table stale.
    void advance(std::int64_t phase, float freq);

    std::int32_t size() const { return size_; }
    checked::Short at(std::int32_t k) const { return values_[index(k)]; }
    // 15 - SineTable(k) for k 0..size-1, in 0..30; 16 more bytes after the
    // last entry may be read (and are ignored) by 16-byte loads.
    const std::uint8_t* offsets() const { return offsets_.data() + start_; }

    // One entry, for any phase: the 64-bit difference k - phase wraps around.
    static checked::Short entry(std::int32_t k, std::int64_t phase, float freq);

    // Room below the window: how many frames pass between two moves.
    static constexpr std::int32_t kSlack = 4096;
    static constexpr std::int32_t kReadPastEnd = 16;

private:
    std::size_t index(std::int32_t k) const { return static_cast<std::size_t>(start_ + k); }
    void set(std::int32_t i, checked::Short value);
    void moveWindowToEnd();

    std::vector<checked::Short> values_;
    std::vector<std::uint8_t> offsets_;
    std::int32_t size_ = 0;
    std::int32_t start_ = 0;
    bool stale_ = true;
};

} // namespace ripple
