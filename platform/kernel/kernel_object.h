#pragma once
// Waitable kernel objects: events and threads share one signalled/unsignalled model.

#include "kernel/win_types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Events: auto-reset (one waiter released per signal, signals before a wait merge into one)
// or manual-reset (stays signalled until reset).
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Waits on an event or a thread. The time-out is real time, also while a manual tick clock is installed.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
BOOL CloseHandle(HANDLE object);

namespace kernel {

// Test hook: makes the next CreateEventA calls fail (return null) while it lives.
class EventCreationFailure {
public:
    EventCreationFailure();
    ~EventCreationFailure();
    EventCreationFailure(const EventCreationFailure&) = delete;
    EventCreationFailure& operator=(const EventCreationFailure&) = delete;
};

class KernelObject {
public:
    KernelObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}
    virtual ~KernelObject() = default;

    void Signal();
    void Reset();
    DWORD Wait(DWORD milliseconds);

    // Threads inside Wait on this object now; tests wait on it instead of sleeping.
    int Waiters();
    // References not yet released: the creator's, every shared handle's, a running thread's own.
    int References() const { return m_references.load(std::memory_order_acquire); }

    void AddReference() { m_references.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference and deletes the object with the last one.
    void Release();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_manualReset;
    bool m_signalled;
    int m_waiters = 0;
    std::atomic<int> m_references{1};
};

// Another reference to the same object; the caller closes it with CloseHandle.
HANDLE ShareHandle(HANDLE object);

} // namespace kernel
