#include "kernel/thread.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace kernel {

namespace {
std::atomic<int> g_failingThreadCreations{0};
std::atomic<int> g_runningThreads{0};
}

int RunningThreads() { return g_runningThreads.load(); }

ThreadCreationFailure::ThreadCreationFailure() { g_failingThreadCreations.fetch_add(1); }
ThreadCreationFailure::~ThreadCreationFailure() { g_failingThreadCreations.fetch_sub(1); }

HANDLE BeginThread(std::function<void()> body)
{
    if (g_failingThreadCreations.load() > 0)
        return nullptr;
    // A thread is a manual-reset object that becomes signalled when its body returns.
    HANDLE finished = new KernelObject(true, false);
    finished->AddReference(); // the thread's own reference
    g_runningThreads.fetch_add(1);
    try {
        std::thread([finished, body = std::move(body)]() mutable {
            body();
            body = nullptr; // release what the body captured before the end is signalled
            g_runningThreads.fetch_sub(1);
            finished->Signal();
            finished->Release();
        }).detach();
    } catch (const std::system_error&) {
        g_runningThreads.fetch_sub(1);
        finished->Release();
        finished->Release();
        return nullptr;
    }
    return finished;
}

} // namespace kernel
