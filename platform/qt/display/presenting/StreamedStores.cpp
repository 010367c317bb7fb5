/*
 * Closes a run of streamed stores with a store fence on x86-64 and counts the calls.
 */
#include "platform/qt/display/presenting/StreamedStores.h"

#include <atomic>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ripple::qt {

namespace {

std::atomic<std::uint64_t> finished{0};

} // namespace

void finishStreamedStores() noexcept {
#if defined(__x86_64__)
    _mm_sfence();
#endif
    // Relaxed suffices for a bare count: the fence orders the pixels, not this atomic.
    finished.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t streamedStoresFinished() noexcept { return finished.load(std::memory_order_relaxed); }

} // namespace ripple::qt
