/*
 * Posts, finds, waits for and dispatches the messages of a UI thread, on top of that thread's
 * MessageQueue, the window registry and the current renderer. Peeking, getting and waiting share
 * one search, Look, so they agree on what counts as waiting and in which order. Posting goes
 * through the target window's queue, while window procedures and timer changes are limited to
 * windows whose queue is the calling thread's.
 */
#include "window/message_loop.h"

#include "kernel/kernel_object.h"
#include "kernel/tick_clock.h"
#include "window/message_ids.h"
#include "window/window_object.h"

#include <algorithm>
#include <chrono>

namespace registry = window::registry;
using window::MessageQueue;

namespace {

// Both ends count, so 0x0113 to 0x0113 lets only WM_TIMER through; 0, 0 means no limit.
bool InRange(UINT message, UINT first, UINT last) { return (first == 0 && last == 0) || (message >= first && message <= last); }

bool NextPaint(MSG& message, HWND filter, bool remove)
{
    for (HWND top : registry::TopLevelOfThisThread()) {
        window::Window* window = registry::Find(top);
        // The filter is compared with top-level windows only, so naming a child finds no paint. A
        // hidden window keeps needsPaint, and its paint comes once it is visible.
        if (window == nullptr || !window->needsPaint || !window->view.visible || (filter != nullptr && filter != top))
            continue;
        message = MSG{};
        message.hwnd = top;
        message.message = WM_PAINT;
        message.time = GetTickCount();
        // A paint taken counts as done; the window asks again when it changes.
        if (remove)
            window->needsPaint = false;
        return true;
    }
    return false;
}

bool Look(MSG& message, HWND filter, UINT first, UINT last, bool remove)
{
    auto queue = MessageQueue::OfCurrentThread();
    if (queue->NextPosted(message, filter, first, last, remove))
        return true;
    // Paints and timers are made on demand after the posted messages, so a steady stream of posts
    // holds both back.
    if (InRange(WM_PAINT, first, last) && NextPaint(message, filter, remove))
        return true;
    return InRange(WM_TIMER, first, last) && queue->NextDueTimer(message, filter, remove);
}

} // namespace

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto queue = registry::QueueOf(handle);
    if (queue == nullptr)
        return FALSE;
    MSG posted;
    posted.hwnd = handle;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    posted.time = GetTickCount();
    queue->Post(posted);
    // The wake must follow Post: a loop woken earlier could look, find nothing and wait again.
    registry::WakeRenderer();
    return TRUE;
}

BOOL PeekMessageA(LPMSG message, HWND handle, UINT first, UINT last, UINT removal)
{
    registry::CurrentRenderer().ProcessPendingInput();
    MSG found;
    if (!Look(found, handle, first, last, (removal & PM_REMOVE) != 0))
        return FALSE;
    if (message != nullptr)
        *message = found;
    return TRUE;
}

BOOL GetMessageA(LPMSG message, HWND handle, UINT first, UINT last)
{
    auto queue = MessageQueue::OfCurrentThread();
    for (;;) {
        window::Renderer& renderer = registry::CurrentRenderer();
        renderer.ProcessPendingInput();
        MSG found;
        if (Look(found, handle, first, last, true)) {
            if (message != nullptr)
                *message = found;
            return TRUE;
        }
        std::optional<std::chrono::milliseconds> timeout;
        if (auto toTimer = queue->TimeToNextTimer())
            timeout = std::chrono::milliseconds(*toTimer);
        // Without timers the time-out stays empty. A return from the wait does not prove that a
        // message is there, so the loop looks again from the top.
        renderer.WaitForInput(timeout);
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD)
{
    if (count != 0)
        return WAIT_FAILED;
    // No look asks the renderer for pending input first: its wait returns as soon as there is some,
    // and the caller's next look takes it.
    MSG found;
    if (Look(found, nullptr, 0, 0, false))
        return WAIT_OBJECT_0;
    auto timeout = std::chrono::milliseconds(milliseconds);
    // The earlier limit wins: with 500 ms asked for and a timer due in 120 ms, the wait lasts at
    // most 120 ms and the look below can find the WM_TIMER.
    if (auto toTimer = MessageQueue::OfCurrentThread()->TimeToNextTimer())
        timeout = std::min(timeout, std::chrono::milliseconds(*toTimer));
    registry::CurrentRenderer().WaitForInput(timeout);
    return Look(found, nullptr, 0, 0, false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message)
{
    if (message == nullptr)
        return 0;
    // A nonzero lParam is the timer's own procedure; it is called directly, and the window's
    // procedure never sees this message.
    if (message->message == WM_TIMER && message->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(message->lParam);
        proc(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    window::Window* window = registry::Find(message->hwnd);
    // The window can be gone by the time its message is dispatched, and its procedure may run only
    // on the thread that owns its queue.
    if (window == nullptr || window->queue != MessageQueue::OfCurrentThread())
        return 0;
    return window->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT periodMs, TIMERPROC proc)
{
    window::Window* window = registry::Find(handle);
    if (window == nullptr || window->queue != MessageQueue::OfCurrentThread())
        return 0;
    window->queue->SetTimer(handle, id, periodMs, proc);
    // Zero means failure to the caller, so a timer set under id 0 reports 1, while the queue is
    // given 0.
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND handle, UINT_PTR id)
{
    window::Window* window = registry::Find(handle);
    if (window == nullptr || window->queue != MessageQueue::OfCurrentThread())
        return FALSE;
    return window->queue->KillTimer(handle, id) ? TRUE : FALSE;
}
