#include "kernel/kernel_object.h"

namespace kernel {

namespace {
std::atomic<int> g_failingEventCreations{0};
}

EventCreationFailure::EventCreationFailure() { g_failingEventCreations.fetch_add(1); }
EventCreationFailure::~EventCreationFailure() { g_failingEventCreations.fetch_sub(1); }

void KernelObject::Signal()
{
    // Notify under the lock: a released waiter may close the last handle and delete the object
    // as soon as the lock is free.
    std::lock_guard lock(m_mutex);
    m_signalled = true;
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void KernelObject::Reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

int KernelObject::Waiters()
{
    std::lock_guard lock(m_mutex);
    return m_waiters;
}

DWORD KernelObject::Wait(DWORD milliseconds)
{
    std::unique_lock lock(m_mutex);
    ++m_waiters;
    bool signalled = true;
    if (milliseconds == INFINITE)
        m_changed.wait(lock, [this] { return m_signalled; });
    else
        signalled = m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_signalled; });
    --m_waiters;
    if (!signalled)
        return WAIT_TIMEOUT;
    if (!m_manualReset)
        m_signalled = false;
    return WAIT_OBJECT_0;
}

void KernelObject::Release()
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

HANDLE ShareHandle(HANDLE object)
{
    if (object != nullptr)
        object->AddReference();
    return object;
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
