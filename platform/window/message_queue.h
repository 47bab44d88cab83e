#pragma once
// Internal to the window services: the message queue of one UI thread. Posted messages come from any
// thread; timers and pending paints belong to the queue's own thread.

#include "window/user_types.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace window {

class MessageQueue {
public:
    // The calling thread's queue, made on first use.
    static std::shared_ptr<MessageQueue> OfCurrentThread();

    // Any thread.
    void Post(const MSG& message);

    // The queue's own thread. Takes (remove) or copies the oldest posted message that matches.
    bool NextPosted(MSG& message, HWND filter, UINT first, UINT last, bool remove);

    // Timers: WM_TIMER for (window, id) every period, counted on GetTickCount; the queue's own thread.
    void SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc);
    bool KillTimer(HWND window, UINT_PTR id);
    void KillTimersOf(HWND window);
    // A due timer's WM_TIMER; with remove, the timer's next due time is one period from now.
    bool NextDueTimer(MSG& message, HWND filter, bool remove);
    // Milliseconds until the next timer is due (0 when one is due), nullopt without timers.
    std::optional<DWORD> TimeToNextTimer() const;

private:
    struct Timer {
        HWND window;
        UINT_PTR id;
        UINT periodMs;
        TIMERPROC proc;
        DWORD due;
    };

    std::mutex m_mutex;
    std::deque<MSG> m_posted;
    std::vector<Timer> m_timers;
};

} // namespace window
