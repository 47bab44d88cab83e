#pragma once
// Threads of the application framework: AfxBeginThread and the CWinThread object it returns.

#include "kernel/kernel_object.h"
#include "mfc/cmd_target.h"

class CWnd;

using AFX_THREADPROC = UINT (*)(LPVOID);

constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr DWORD CREATE_SUSPENDED = 0x4;

// One thread of the application. A worker's object deletes itself when its function returns
// (m_bAutoDelete), closing its reference to m_hThread; whoever must wait for the end after that
// takes its own reference (kernel::ShareHandle) while the thread is still suspended.
class CWinThread : public CCmdTarget {
public:
    CWinThread() = default;
    ~CWinThread() override;

    // Lets a thread created with CREATE_SUSPENDED run. Returns the previous suspend count.
    DWORD ResumeThread();

    // Takes the next message of this thread's queue, waiting for one, and dispatches it unless the key
    // filter takes it: PreTranslateMessage asks the bound window objects from the message's window up
    // to its top-level window. Always TRUE (this system posts no quit message). UI thread only.
    virtual BOOL PumpMessage();
    virtual BOOL PreTranslateMessage(MSG* message);

    // The application's main window (the UI thread's object only).
    CWnd* m_pMainWnd = nullptr;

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
