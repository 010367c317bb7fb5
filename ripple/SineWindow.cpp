/*
 * Keeps a sliding table of rounded sines in step with a second buffer of byte offsets. create lays
 * out both buffers and marks them stale; the next advance then computes the whole window, and
 * later ones add a single entry. An entry depends on k and phase only through k - phase, so
 * raising the phase by one moves old entry k to k + 1.
 */
#include "ripple/SineWindow.h"

#include <algorithm>
#include <cmath>

namespace ripple {

checked::Short SineWindow::entry(std::int32_t k, std::int64_t phase, float freq) {
    // Unsigned arithmetic makes the wrap-around of k - phase well defined.
    const auto difference =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(std::int64_t{k}) - static_cast<std::uint64_t>(phase));
    return checked::roundToShort(std::sin(static_cast<double>(difference) * static_cast<double>(freq)) * 15.0);
}

void SineWindow::create(std::int32_t size) {
    size_ = size;
    start_ = kSlack;
    const auto total = static_cast<std::size_t>(kSlack) + static_cast<std::size_t>(size);
    values_.assign(total, 0);
    // A zero entry has offset 15; the bytes read past the end are never used.
    offsets_.assign(total + kReadPastEnd, 15);
    stale_ = true;
}

void SineWindow::set(std::int32_t i, checked::Short value) {
    values_[static_cast<std::size_t>(i)] = value;
    offsets_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(15 - value);
}

void SineWindow::moveWindowToEnd() {
    const auto from = static_cast<std::ptrdiff_t>(start_);
    const auto to = static_cast<std::ptrdiff_t>(kSlack);
    // With more than 4096 entries source and destination overlap, so the copy runs from the last
    // entry down and reads each one before overwriting it.
    std::copy_backward(values_.begin() + from, values_.begin() + from + size_, values_.begin() + to + size_);
    std::copy_backward(offsets_.begin() + from, offsets_.begin() + from + size_, offsets_.begin() + to + size_);
    start_ = kSlack;
}

void SineWindow::advance(std::int64_t phase, float freq) {
    if (size_ == 0) return;
    if (stale_) {
        for (std::int32_t k = 0; k < size_; ++k) set(start_ + k, entry(k, phase, freq));
        // Cleared after the loop, so a throw from entry keeps the table stale.
        stale_ = false;
        return;
    }
    const checked::Short fresh = entry(0, phase, freq);
    // At 0 there is no room below; after the move the new entry goes to 4095.
    if (start_ == 0) moveWindowToEnd();
    --start_;
    set(start_, fresh);
}

} // namespace ripple
