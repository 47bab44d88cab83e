#pragma once
// The "system" thread of one open port: runs the port's work (parsing input, callbacks) one task
// at a time, in the order posted. The wake-ups that a task's signals cause (a device's worker
// event, once per buffer) are delivered when the task ends, once per event. Internal to winmm.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace winmm {

// Runs a callback of the tool's on a system thread. Callbacks are written to throw nothing; what one
// throws anyway ends that callback only, as the thread has to go on with the port's later work.
template <class Callback>
void RunCallback(Callback&& callback) noexcept
{
    try {
        callback();
    } catch (...) {
    }
}

class SystemThread {
public:
    SystemThread();
    // Stop, unless that was done.
    ~SystemThread();
    SystemThread(const SystemThread&) = delete;
    SystemThread& operator=(const SystemThread&) = delete;

    // Any thread. What a task throws ends that task only (see RunCallback).
    void Post(std::function<void()> task);
    // Returns once every task posted before the call has run. On the thread itself it returns at once.
    void Flush();
    // Runs what is still posted, then ends the thread and waits for its end. Not on the thread itself.
    void Stop();
    bool IsCurrent() const { return std::this_thread::get_id() == m_threadId; }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::function<void()>> m_tasks; // posted, not taken yet; keeps its storage
    std::vector<std::function<void()>> m_running; // the thread's: the tasks taken, run in order
    std::uint64_t m_posted = 0;
    std::uint64_t m_done = 0;
    bool m_stopping = false;
    std::thread m_thread;
    std::thread::id m_threadId;
};

} // namespace winmm
