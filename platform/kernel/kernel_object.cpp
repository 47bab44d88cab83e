#include "kernel/kernel_object.h"

namespace kernel {

namespace {

std::atomic<int> g_failingEventCreations{0};

// The wake-ups a thread holds while a BatchedWakes lives on it. A few objects at most are
// signalled per batch (a device's event); beyond that room, wake-ups are not held.
struct HeldWakes {
    static constexpr int Room = 8;
    int depth = 0;
    int count = 0;
    KernelObject* objects[Room] = {};
};
thread_local HeldWakes t_held;

} // namespace

// A counter rather than a flag lets these objects overlap: CreateEventA fails until the last one
// is gone.
EventCreationFailure::EventCreationFailure() { g_failingEventCreations.fetch_add(1); }
EventCreationFailure::~EventCreationFailure() { g_failingEventCreations.fetch_sub(1); }

void KernelObject::Signal()
{
    // A waiter that sees the signal may close the handle this call came through at once: our own
    // reference keeps the object until the call is over.
    AddReference();
    if (SetSignalled())
        BatchedWakes::WakeOrHold(*this);
    Release();
}

bool KernelObject::SetSignalled()
{
    std::uint32_t word = m_word.load(std::memory_order_relaxed);
    while ((word & SignalledBit) == 0) {
        if (m_word.compare_exchange_weak(word, word | SignalledBit, std::memory_order_acq_rel, std::memory_order_relaxed))
            return word >= OneWaiter;
    }
    // Signalled already: an auto-reset signal merges with it, and any blocked waiter has been
    // woken, or will be, by whoever set it.
    return false;
}

void KernelObject::WakeWaiters()
{
    // Under the lock: a waiter cannot be between its look at the word and its sleep.
    std::lock_guard lock(m_mutex);
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

bool KernelObject::TakeSignal()
{
    std::uint32_t word = m_word.load(std::memory_order_acquire);
    while ((word & SignalledBit) != 0) {
        if (m_manualReset)
            return true;
        if (m_word.compare_exchange_weak(word, word & ~SignalledBit, std::memory_order_acq_rel, std::memory_order_acquire))
            return true;
    }
    return false;
}

void KernelObject::Reset() { m_word.fetch_and(~SignalledBit, std::memory_order_acq_rel); }

DWORD KernelObject::Wait(DWORD milliseconds)
{
    // A thread that waits holds nobody else's wake-up.
    BatchedWakes::WakeHeld();
    std::unique_lock lock(m_mutex);
    if (TakeSignal())
        return WAIT_OBJECT_0;
    if (milliseconds == 0)
        return WAIT_TIMEOUT;
    m_word.fetch_add(OneWaiter, std::memory_order_acq_rel);
    bool taken = true;
    if (milliseconds == INFINITE)
        m_changed.wait(lock, [this] { return TakeSignal(); });
    else
        taken = m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return TakeSignal(); });
    m_word.fetch_sub(OneWaiter, std::memory_order_acq_rel);
    return taken ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

void KernelObject::Release()
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Returns the same pointer with one more reference, so each share needs a CloseHandle of its own.
HANDLE ShareHandle(HANDLE object)
{
    if (object != nullptr)
        object->AddReference();
    return object;
}

BatchedWakes::BatchedWakes() { ++t_held.depth; }

BatchedWakes::~BatchedWakes()
{
    if (--t_held.depth == 0)
        WakeHeld();
}

void BatchedWakes::WakeOrHold(KernelObject& object)
{
    HeldWakes& held = t_held;
    if (held.depth > 0) {
        for (int i = 0; i < held.count; ++i) {
            if (held.objects[i] == &object)
                return;
        }
        if (held.count < HeldWakes::Room) {
            object.AddReference();
            held.objects[held.count++] = &object;
            return;
        }
    }
    object.WakeWaiters();
}

void BatchedWakes::WakeHeld()
{
    HeldWakes& held = t_held;
    while (held.count > 0) {
        KernelObject* object = held.objects[--held.count];
        object->WakeWaiters();
        object->Release();
    }
}

} // namespace kernel

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
    if (kernel::g_failingEventCreations.load() > 0)
        return nullptr;
    return new kernel::KernelObject(manualReset != FALSE, initialState != FALSE);
}

BOOL SetEvent(HANDLE event)
{
    if (event == nullptr)
        return FALSE;
    event->Signal();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    if (event == nullptr)
        return FALSE;
    event->Reset();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    if (object == nullptr)
        return WAIT_FAILED;
    return object->Wait(milliseconds);
}

BOOL CloseHandle(HANDLE object)
{
    if (object == nullptr)
        return FALSE;
    object->Release();
    return TRUE;
}
