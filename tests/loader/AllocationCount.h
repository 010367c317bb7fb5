#pragma once

// Counts what this thread allocates through operator new while an
// AllocationCount lives. The test binary that links AllocationCount.cpp has
// its operator new and delete replaced by counting ones (over malloc and
// free); no other binary should link it.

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
