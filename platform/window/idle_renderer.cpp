/*
 * Blocks a waiting loop until a wake or the timeout; the flag keeps a wake that comes before the
 * wait begins.
 */
#include "window/idle_renderer.h"

namespace window {

void IdleRenderer::WaitForInput(std::optional<std::chrono::milliseconds> timeout)
{
    std::unique_lock lock(m_mutex);
    auto woken = [this] { return m_wakePending; };
    if (timeout)
        m_woken.wait_for(lock, *timeout, woken);
    else
        m_woken.wait(lock, woken);
    // Several wakes before this point count as one.
    m_wakePending = false;
}

void IdleRenderer::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_wakePending = true;
    }
    m_woken.notify_all();
}

} // namespace window
