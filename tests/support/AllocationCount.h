#pragma once

// Counts what this thread allocates through operator new while an
// AllocationCount lives, so that a test can see a path allocate nothing (a
// frame's) or as little as another. Only this thread's: the threads a test
// program keeps besides (Qt's, D-Bus's) do not disturb the count, and the
// paths measured run on the test's own thread.
//
// The test program that links ripple_test_allocation_count has its
// operator new and delete replaced by counting ones (over malloc and free);
// link it into no other.

#include <cstddef>

namespace ripple::test {

class AllocationCount {
public:
    AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // The allocations since construction.
    std::size_t count() const;

private:
    std::size_t start_;
};

} // namespace ripple::test
