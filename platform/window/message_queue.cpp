/*
 * Keeps one thread's posted messages and window timers. The mutex guards only the posted messages,
 * which other threads may add; the timers have no lock and must be touched by the queue's own
 * thread alone. Timers do not put anything into the posted list: NextDueTimer builds a WM_TIMER on
 * request, and TimeToNextTimer tells a loop how long it may sleep until then.
 */
#include "window/message_queue.h"

#include "kernel/tick_clock.h"
#include "window/message_ids.h"

#include <algorithm>

namespace window {

namespace {

// The platform's shortest timer period.
constexpr UINT MinimumTimerPeriodMs = 10;

// The signed difference survives the wrap of the tick counter: due 0xFFFFFFF0 and now 0x00000010
// give 32, so the timer is due. This holds while the two lie less than 2^31 ms apart.
bool IsDue(DWORD due, DWORD now) { return static_cast<LONG>(now - due) >= 0; }

bool Matches(const MSG& message, HWND filter, UINT first, UINT last)
{
    if (filter != nullptr && message.hwnd != filter)
        return false;
    if (first == 0 && last == 0)
        return true;
    return message.message >= first && message.message <= last;
}

} // namespace

std::shared_ptr<MessageQueue> MessageQueue::OfCurrentThread()
{
    // Shared ownership lets a window or a posting thread that holds the queue keep it alive after
    // its own thread has ended.
    thread_local std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    return queue;
}

void MessageQueue::Post(const MSG& message)
{
    std::lock_guard lock(m_mutex);
    m_posted.push_back(message);
}

bool MessageQueue::NextPosted(MSG& message, HWND filter, UINT first, UINT last, bool remove)
{
    std::lock_guard lock(m_mutex);
    // The search runs from the oldest message, and erasing from the middle keeps the order of
    // those skipped by the filter.
    auto found = std::find_if(m_posted.begin(), m_posted.end(),
                              [&](const MSG& waiting) { return Matches(waiting, filter, first, last); });
    if (found == m_posted.end())
        return false;
    message = *found;
    if (remove)
        m_posted.erase(found);
    return true;
}

void MessageQueue::SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc)
{
    periodMs = std::max(periodMs, MinimumTimerPeriodMs);
    DWORD due = GetTickCount() + periodMs;
    // Window and id together name a timer, so a second call replaces period, procedure and due
    // time in place and adds no duplicate.
    for (Timer& timer : m_timers) {
        if (timer.window == window && timer.id == id) {
            timer = Timer{window, id, periodMs, proc, due};
            return;
        }
    }
    m_timers.push_back(Timer{window, id, periodMs, proc, due});
}

bool MessageQueue::KillTimer(HWND window, UINT_PTR id)
{
    auto removed = std::erase_if(m_timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return removed != 0;
}

void MessageQueue::KillTimersOf(HWND window)
{
    std::erase_if(m_timers, [&](const Timer& timer) { return timer.window == window; });
}

bool MessageQueue::NextDueTimer(MSG& message, HWND filter, bool remove)
{
    DWORD now = GetTickCount();
    // The timer that has waited longest goes first, so one short timer cannot starve another.
    Timer* chosen = nullptr;
    for (Timer& timer : m_timers) {
        if (filter != nullptr && timer.window != filter)
            continue;
        // The due times are compared by signed difference as well, so the order stays right across
        // a wrap.
        if (IsDue(timer.due, now) && (chosen == nullptr || static_cast<LONG>(timer.due - chosen->due) < 0))
            chosen = &timer;
    }
    if (chosen == nullptr)
        return false;
    message = MSG{};
    message.hwnd = chosen->window;
    message.message = WM_TIMER;
    message.wParam = chosen->id;
    message.lParam = reinterpret_cast<LPARAM>(chosen->proc);
    message.time = now;
    // Counts from now and not from the old due time, so missed periods are dropped: period 100,
    // due at 1000 and taken at 1350 gives one message and the next at 1450.
    if (remove)
        chosen->due = now + chosen->periodMs;
    return true;
}

std::optional<DWORD> MessageQueue::TimeToNextTimer() const
{
    if (m_timers.empty())
        return std::nullopt;
    DWORD now = GetTickCount();
    DWORD shortest = 0xFFFFFFFF;
    for (const Timer& timer : m_timers) {
        if (IsDue(timer.due, now))
            return 0;
        // The timer is not due here, so the unsigned difference is the time left, even across a
        // wrap: due 0x00000010 and now 0xFFFFFFF0 leave 32 ms.
        shortest = std::min<DWORD>(shortest, timer.due - now);
    }
    return shortest;
}

} // namespace window
