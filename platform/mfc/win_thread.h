#pragma once
// Threads of the application framework: AfxBeginThread and the CWinThread object it returns.

#include "kernel/kernel_object.h"

using AFX_THREADPROC = UINT (*)(LPVOID);

constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr DWORD CREATE_SUSPENDED = 0x4;

// One thread of the application. A worker's object deletes itself when its function returns
// (m_bAutoDelete), closing its reference to m_hThread; whoever must wait for the end after that
// takes its own reference (kernel::ShareHandle) while the thread is still suspended.
class CWinThread {
public:
    CWinThread() = default;
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Lets a thread created with CREATE_SUSPENDED run. Returns the previous suspend count.
    DWORD ResumeThread();

    // Takes the next message of this thread's queue, translates and dispatches it.
    // Returns FALSE when the message was the quit message. UI thread only.
    virtual BOOL PumpMessage();

    HANDLE m_hThread = nullptr;
    BOOL m_bAutoDelete = TRUE;

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
    HANDLE m_startGate = nullptr;
    bool m_suspended = false;
};

// Starts proc(param) on a new thread. Priority and stack size are accepted and not used.
// Returns null when no thread can be started.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);

// The calling thread's CWinThread: the one AfxBeginThread made, the object registered with
// mfc::SetCurrentThreadObject (the application on the UI thread), or a plain one of the thread's own.
CWinThread* AfxGetThread();

namespace mfc {
void SetCurrentThreadObject(CWinThread* thread);
}
