#include "mfc/win_thread.h"

#include "kernel/thread.h"

namespace {

thread_local CWinThread* t_currentThread = nullptr;

// Lets the thread through its gate. An auto-deleting thread may end and free its object, and with it
// the object's reference to the gate, while SetEvent is still under way: signal through our own.
void OpenStartGate(HANDLE gate)
{
    HANDLE ours = kernel::ShareHandle(gate);
    SetEvent(ours);
    CloseHandle(ours);
}

} // namespace

CWinThread::~CWinThread()
{
    CloseHandle(m_hThread);
    CloseHandle(m_startGate);
}

DWORD CWinThread::ResumeThread()
{
    if (!m_suspended)
        return 0;
    m_suspended = false;
    OpenStartGate(m_startGate);
    return 1;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT, DWORD createFlags, LPSECURITY_ATTRIBUTES)
{
    auto* thread = new CWinThread;
    thread->m_suspended = (createFlags & CREATE_SUSPENDED) != 0;
    // The thread waits at this gate until its object is complete (and, when suspended, resumed),
    // because an auto-deleting thread may end and free the object at once.
    thread->m_startGate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE gate = kernel::ShareHandle(thread->m_startGate);
    HANDLE handle = kernel::BeginThread([thread, gate, proc, param] {
        WaitForSingleObject(gate, INFINITE);
        CloseHandle(gate);
        t_currentThread = thread;
        proc(param);
        t_currentThread = nullptr;
        if (thread->m_bAutoDelete)
            delete thread;
    });
    if (handle == nullptr) {
        CloseHandle(gate);
        delete thread;
        return nullptr;
    }
    thread->m_hThread = handle;
    if (!thread->m_suspended)
        OpenStartGate(thread->m_startGate);
    return thread;
}

CWinThread* AfxGetThread()
{
    if (t_currentThread == nullptr) {
        thread_local CWinThread ownThread;
        t_currentThread = &ownThread;
    }
    return t_currentThread;
}

namespace mfc {
void SetCurrentThreadObject(CWinThread* thread) { t_currentThread = thread; }
}
