#pragma once
// Waitable kernel objects: events and threads share one signalled/unsignalled model.

#include "kernel/win_types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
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

// A waitable object. Signalling one that nobody waits on, or one already signalled, is a single
// atomic operation: no lock, no system call. Only a signal that must release a blocked waiter
// takes the lock and wakes it.
class KernelObject {
public:
    KernelObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_word(signalled ? SignalledBit : 0) {}
    virtual ~KernelObject() = default;

    void Signal();
    void Reset();
    DWORD Wait(DWORD milliseconds);

    // Threads blocked in Wait on this object now; tests wait on it instead of sleeping.
    int Waiters() const { return static_cast<int>(m_word.load(std::memory_order_acquire) / OneWaiter); }
    // References not yet released: the creator's, every shared handle's, a running thread's own.
    int References() const { return m_references.load(std::memory_order_acquire); }

    void AddReference() { m_references.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference and deletes the object with the last one.
    void Release();

private:
    friend class BatchedWakes;

    // m_word: the signalled state in bit 0, the number of blocked waiters above it.
    static constexpr std::uint32_t SignalledBit = 1;
    static constexpr std::uint32_t OneWaiter = 2;

    // Sets the signalled bit; true when a waiter is blocked and must be woken.
    bool SetSignalled();
    void WakeWaiters();
    // Under m_mutex: takes the signal as a waiter would; false when there is none.
    bool TakeSignal();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_manualReset;
    std::atomic<std::uint32_t> m_word;
    std::atomic<int> m_references{1};
};

// While one lives on a thread, the waiters that this thread's signals release are woken when it
// ends, once per object, instead of at every signal: a thread that signals the same event for
// each item of a batch wakes its waiter once. The objects are signalled at once as always (a
// waiter that looks, or whose time-out ends, sees the signal); only the wake-up is held. A wait
// on the same thread first wakes what is held, so holding never blocks another thread's progress
// on this thread's own waits. Scopes nest; the outermost one wakes.
class BatchedWakes {
public:
    BatchedWakes();
    ~BatchedWakes();
    BatchedWakes(const BatchedWakes&) = delete;
    BatchedWakes& operator=(const BatchedWakes&) = delete;

    // The object's signal needs a wake-up: held when a scope lives on this thread, else done now.
    static void WakeOrHold(KernelObject& object);
    // Wakes what this thread holds.
    static void WakeHeld();
};

// Another reference to the same object; the caller closes it with CloseHandle.
HANDLE ShareHandle(HANDLE object);

} // namespace kernel
