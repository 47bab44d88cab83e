/*
 * Gathers incoming MIDI for a test that waits on another thread. Each callback changes the shared
 * state under one mutex; those that complete a message or note a clock then wake the waits, which
 * copy their result out under the same lock. Pieces of a message are joined in one buffer, so they
 * must arrive in order.
 */
#include "sysex_collector.h"

void SysExCollector::ReceiveSysEx(char* data, DWORD bytesRecorded, DWORD, UINT)
{
    {
        std::lock_guard lock(m_mutex);
        m_partial.insert(m_partial.end(), data, data + bytesRecorded);
        // A piece without the closing 0xF7 stays for the next call: F0 01 and then 02 F7 give one
        // message of four bytes.
        if (m_partial.empty() || m_partial.back() != 0xF7)
            return;
        m_messages.push_back(std::move(m_partial));
        m_partial.clear();
    }
    m_changed.notify_all();
}

void SysExCollector::ReceiveShortMessage(DWORD message, DWORD, UINT)
{
    if ((message & 0xFF) != 0xF8)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_clocks.push_back(Clock::now());
    }
    m_changed.notify_all();
}

void SysExCollector::OnSysExError(char*, DWORD, DWORD)
{
    std::lock_guard lock(m_mutex);
    ++m_errors;
    m_partial.clear();
}

void SysExCollector::OnShortMessageError(DWORD, DWORD)
{
    std::lock_guard lock(m_mutex);
    ++m_errors;
}

std::vector<Bytes> SysExCollector::WaitForMessages(const std::function<bool(const std::vector<Bytes>&)>& done,
                                                   std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return done(m_messages); });
    return m_messages;
}

void SysExCollector::ClearMessages()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

std::vector<SysExCollector::Clock::time_point> SysExCollector::WaitForClocks(std::size_t count,
                                                                            std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Clocks that came before the call do not count; after a time-out the result can hold fewer
    // than count.
    const std::size_t first = m_clocks.size();
    m_changed.wait_for(lock, timeout, [&] { return m_clocks.size() >= first + count; });
    return {m_clocks.begin() + static_cast<long>(first), m_clocks.end()};
}

int SysExCollector::ErrorCount()
{
    std::lock_guard lock(m_mutex);
    return m_errors;
}
