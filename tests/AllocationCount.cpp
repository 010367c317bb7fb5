/*
 * Replaces the global allocation operators with malloc and free, counting each request in one
 * atomic total.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
} // namespace

long ripple::test::allocationCount() { return allocations.load(); }

void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would pass for exhausted memory here.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Counted once, by the operator it forwards to.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
