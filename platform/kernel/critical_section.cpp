/*
 * Maps the critical-section calls onto a recursive mutex, with a flag that lets entering assert
 * that the section is initialised.
 */
#include "kernel/critical_section.h"

#include <cassert>

void InitializeCriticalSection(LPCRITICAL_SECTION section) { section->initialized = true; }

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    assert(section->initialized);
    section->mutex.lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->mutex.unlock(); }

void DeleteCriticalSection(LPCRITICAL_SECTION section) { section->initialized = false; }
