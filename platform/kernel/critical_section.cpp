#include "kernel/critical_section.h"

#include "kernel/kernel_object.h"

#include <cassert>

void InitializeCriticalSection(LPCRITICAL_SECTION section) { section->initialized = true; }

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    assert(section->initialized);
    if (section->mutex.try_lock())
        return;
    // The holder may be waiting for a thread whose wake-up this one holds.
    kernel::BatchedWakes::WakeHeld();
    section->mutex.lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->mutex.unlock(); }

void DeleteCriticalSection(LPCRITICAL_SECTION section) { section->initialized = false; }
