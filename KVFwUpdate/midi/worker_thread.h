#pragma once
// A device's worker thread, started through AfxBeginThread, with a handle of the device's own on
// the thread's end: the worker's CWinThread deletes itself when it returns, and the handle stays
// valid for the wait after that.

#include "mfc/win_thread.h"

namespace midi {

class WorkerThread {
public:
    WorkerThread() = default;
    // Waits for a worker still running, so no thread outlives its device's data.
    ~WorkerThread() { WaitForEnd(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts proc(param). False when no thread could be started.
    bool Start(AFX_THREADPROC proc, LPVOID param);
    // Waits without a time-out until the worker has returned; at once when none was started.
    void WaitForEnd();

private:
    HANDLE m_ended = nullptr;
};

} // namespace midi
