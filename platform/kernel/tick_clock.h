#pragma once
// The millisecond tick counter: 32 bits, wrapping, from a steady clock. Tests can replace it.

#include "kernel/win_types.h"

#include <functional>

DWORD GetTickCount();
// Sleeps for real, or advances the manual clock by that much without blocking while one is installed.
void Sleep(DWORD milliseconds);

namespace kernel {

// While it lives, GetTickCount reads a counter that only moves by Set, Advance or Sleep.
// Install one at a time, from the test's own thread.
class ManualClock {
public:
    explicit ManualClock(DWORD start = 0);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Set(DWORD now);
    void Advance(DWORD milliseconds);
    DWORD Now() const;
    // Runs `action` once, right after the next GetTickCount of this thread has taken its value:
    // something that happens between two reads of the code under test (a clock arriving, say).
    void AfterNextRead(std::function<void()> action);
};

// Moves the real counter so that it reads `now` at this moment; it keeps counting from there.
void StartRealClockAt(DWORD now);

} // namespace kernel
