#pragma once
// Makes one allocation through operator new fail on the calling thread, so a test can show what
// code does when memory runs out at each of its allocations in turn. The replacement operators
// live in failing_allocation.cpp and serve the whole test program; other threads and every
// allocation outside an armed scope go through unchanged.

#include <cstddef>

namespace dialog_test {

class FailingAllocation {
public:
    // The allocation with this number (1 for the next one) made on this thread throws std::bad_alloc.
    explicit FailingAllocation(std::size_t number);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // True once the chosen allocation has been refused.
    bool Happened() const;
};

} // namespace dialog_test
