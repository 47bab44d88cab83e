#pragma once
// Open ports by handle. A handle is a number that is never reused, so a stale handle finds
// nothing instead of a port that took its place. Internal to winmm.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace winmm {

template <class Port>
class HandleTable {
public:
    std::uintptr_t Add(std::shared_ptr<Port> port)
    {
        std::lock_guard lock(m_mutex);
        const std::uintptr_t handle = ++m_last;
        m_ports.emplace(handle, std::move(port));
        return handle;
    }

    // Null for a handle that is not open. The port stays alive while the caller holds it.
    std::shared_ptr<Port> Find(std::uintptr_t handle)
    {
        std::lock_guard lock(m_mutex);
        auto found = m_ports.find(handle);
        return found == m_ports.end() ? nullptr : found->second;
    }

    void Remove(std::uintptr_t handle)
    {
        std::lock_guard lock(m_mutex);
        m_ports.erase(handle);
    }

    // Every open port, for the test hooks.
    std::vector<std::shared_ptr<Port>> All()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::shared_ptr<Port>> ports;
        for (const auto& [handle, port] : m_ports)
            ports.push_back(port);
        return ports;
    }

private:
    std::mutex m_mutex;
    std::uintptr_t m_last = 0;
    std::map<std::uintptr_t, std::shared_ptr<Port>> m_ports;
};

} // namespace winmm
