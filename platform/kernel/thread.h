#pragma once
// Threads whose end can be awaited through a handle that outlives whatever object started them.

#include "kernel/kernel_object.h"

#include <functional>

namespace kernel {

// Runs body on a new thread. The returned handle (owned by the caller, closed with CloseHandle)
// becomes signalled when body has returned; waiting on it stays valid after the thread is gone.
// Returns null when no thread can be started.
HANDLE BeginThread(std::function<void()> body);

// Threads of BeginThread whose body has not returned yet. A thread leaves this count before its
// handle is signalled, so after a wait on the handle it is no longer counted.
int RunningThreads();

// Test hook: makes BeginThread fail while it lives.
class ThreadCreationFailure {
public:
    ThreadCreationFailure();
    ~ThreadCreationFailure();
    ThreadCreationFailure(const ThreadCreationFailure&) = delete;
    ThreadCreationFailure& operator=(const ThreadCreationFailure&) = delete;
};

} // namespace kernel
