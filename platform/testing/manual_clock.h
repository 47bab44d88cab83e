#pragma once
// Clocks for tests in place of the tick counter's steady clock (kernel/tick_clock.h).

#include "kernel/tick_clock.h"

#include <functional>

namespace kernel {

// While it lives, GetTickCount reads a counter that only moves by Set, Advance or Sleep (which
// then returns at once); when it ends, the clock before it counts again.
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

private:
    TickSource* m_before;
};

// Moves the real counter so that it reads `now` at this moment; it keeps counting from there.
// Not while a manual clock is installed.
void StartRealClockAt(DWORD now);

} // namespace kernel
