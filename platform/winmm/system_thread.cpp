#include "winmm/system_thread.h"

namespace winmm {

SystemThread::SystemThread() : m_thread([this] { Run(); }), m_threadId(m_thread.get_id()) {}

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
    if (IsCurrent())
        return;
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_posted;
    m_changed.wait(lock, [&] { return m_done >= target; });
}

void SystemThread::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
        if (m_tasks.empty())
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        RunCallback(task);
        task = nullptr;
        lock.lock();
        ++m_done;
        m_changed.notify_all();
    }
}

} // namespace winmm
