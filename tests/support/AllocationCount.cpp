/*
 * Replaces the global operator new and delete with malloc and free, adding one to a per-thread
 * counter at each new; an AllocationCount keeps the counter's starting value and subtracts it, so
 * overlapping counts do not disturb each other.
 */
#include "tests/support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t allocations = 0;

void* allocate(std::size_t size) {
    ++allocations;
    // Size zero must still yield a non-null pointer, which malloc(0) need not.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace ripple::test {

AllocationCount::AllocationCount() : start_(allocations) {}

std::size_t AllocationCount::count() const { return allocations - start_; }

} // namespace ripple::test
