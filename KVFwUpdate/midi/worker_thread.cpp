#include "midi/worker_thread.h"

namespace midi {

bool WorkerThread::Start(AFX_THREADPROC proc, LPVOID param)
{
    // Suspended, so the handle is shared before the thread can end and delete its object.
    CWinThread* thread = AfxBeginThread(proc, param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
    if (thread == nullptr)
        return false;
    m_ended = kernel::ShareHandle(thread->m_hThread);
    thread->ResumeThread();
    return true;
}

void WorkerThread::WaitForEnd()
{
    if (m_ended == nullptr)
        return;
    WaitForSingleObject(m_ended, INFINITE);
    CloseHandle(m_ended);
    m_ended = nullptr;
}

} // namespace midi
