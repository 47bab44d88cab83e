#include "winmm/system_thread.h"

#include "kernel/kernel_object.h"

namespace winmm {

namespace {
// Tasks that both task lists have room for from the start, so that posting does not allocate.
constexpr std::size_t InitialTasks = 16;
} // namespace

SystemThread::SystemThread()
{
    m_tasks.reserve(InitialTasks);
    m_running.reserve(InitialTasks);
    m_thread = std::thread([this] { Run(); });
    m_threadId = m_thread.get_id();
}

SystemThread::~SystemThread() { Stop(); }

void SystemThread::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SystemThread::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        ++m_posted;
    }
    m_changed.notify_all();
}

void SystemThread::Flush()
{
    // A task waiting here for itself would never end, as it is counted only after it returns.
    if (IsCurrent())
        return;
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_posted;
    // With 5 posted and 3 done it waits for 5; tasks posted later do not extend the wait.
    m_changed.wait(lock, [&] { return m_done >= target; });
}

void SystemThread::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
        if (m_tasks.empty())
            return;
        // Take everything posted at once; both vectors keep their storage, so posting allocates
        // nothing once they have grown.
        m_running.swap(m_tasks);
        lock.unlock();
        for (std::function<void()>& task : m_running) {
            {
                kernel::BatchedWakes wakes;
                RunCallback(task);
            }
            task = nullptr;
            lock.lock();
            ++m_done;
            m_changed.notify_all();
            lock.unlock();
        }
        m_running.clear();
        lock.lock();
    }
}

} // namespace winmm
