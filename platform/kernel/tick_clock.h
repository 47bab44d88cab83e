#pragma once
// The millisecond tick counter: 32 bits, wrapping, from a steady clock. Tests can replace it
// (testing/manual_clock.h).

#include "kernel/win_types.h"

DWORD GetTickCount();
// Sleeps for real, or as the replacing clock says while one is set.
void Sleep(DWORD milliseconds);

namespace kernel {

// What GetTickCount and Sleep use instead of the steady clock while it is set. Any thread.
class TickSource {
public:
    virtual DWORD Now() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;

protected:
    ~TickSource() = default;
};

// Sets the source, null for the steady clock again, and answers the one set before. The source
// must outlive every reader (a source of static storage does).
TickSource* SetTickSource(TickSource* source);

// The steady clock's milliseconds, as GetTickCount reads them without a source.
DWORD SteadyMilliseconds();

} // namespace kernel
