/*
 * Replaces the program's global operator new and delete to let a test refuse one chosen
 * allocation. FailingAllocation sets a countdown for its thread, and the forms of operator new
 * defined here pass through Allocate, which counts down and throws on reaching 0.
 */
#include "failing_allocation.h"

#include <cstdlib>
#include <new>

namespace dialog_test {

namespace {

// Allocations to let through before the one that fails; 0 while nothing is armed.
thread_local std::size_t t_countdown = 0;
thread_local bool t_failed = false;

void* Allocate(std::size_t size)
{
    // With number 3, two allocations pass (3 to 2, 2 to 1) and the third throws. The countdown is
    // then 0, which means disarmed, so later allocations go through.
    if (t_countdown != 0 && --t_countdown == 0) {
        t_failed = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

} // namespace

FailingAllocation::FailingAllocation(std::size_t number)
{
    t_failed = false;
    t_countdown = number;
}

// Disarms a countdown that was never reached; otherwise it would strike an allocation after the
// scope.
FailingAllocation::~FailingAllocation() { t_countdown = 0; }

bool FailingAllocation::Happened() const { return t_failed; }

} // namespace dialog_test

// Every form of the plain operators, so that no allocation is paired with another allocator's release.
void* operator new(std::size_t size) { return dialog_test::Allocate(size); }
void* operator new[](std::size_t size) { return dialog_test::Allocate(size); }
// This form is counted too, but its refusal comes out as null instead of an exception.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return dialog_test::Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
