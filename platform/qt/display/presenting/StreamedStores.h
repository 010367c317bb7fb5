#pragma once

// Stores that bypass the cache are weakly ordered: they may still sit in
// the processor's write-combining buffers when a later ordinary store (the
// flag or the request that hands the image on) is seen by another core or a
// device. Every frame written with them therefore ends with one fence here,
// before the image goes to the window system.

#include <cstdint>

namespace ripple::qt {

// Makes every streamed store before it visible before any store after it.
void finishStreamedStores() noexcept;

// How often finishStreamedStores has run in this process: the tests' way of
// seeing that a frame ends with it.
std::uint64_t streamedStoresFinished() noexcept;

} // namespace ripple::qt
