#pragma once
// Internal to the window services: the renderer in place while none is installed. It shows nothing
// and has no user; a waiting loop wakes for posted messages and timers only.

#include "window/renderer.h"

#include <condition_variable>
#include <mutex>

namespace window {

class IdleRenderer final : public Renderer {
public:
    BaseUnits DialogBaseUnits() const override { return {}; }
    void WindowCreated(HWND) override {}
    void WindowChanged(HWND, Change) override {}
    void WindowDestroyed(HWND) override {}
    void DrawIcon(HWND, int, int, HICON) override {}
    void WaitCursorChanged(bool) override {}
    void ProcessPendingInput() override {}
    void WaitForInput(std::optional<std::chrono::milliseconds> timeout) override;
    void Wake() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wakePending = false;
};

} // namespace window
