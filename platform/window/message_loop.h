#pragma once
// The UI thread's message queue: posting from any thread, looking, taking and dispatching on the
// queue's own thread, and window timers.
//
// What a look finds, in this order: posted messages (user input included) in posting order, then a
// WM_PAINT for a window that needs one, then WM_TIMER of a due timer. Every look first lets the
// renderer hand over the user's pending input. Nested loops (modal dialogs, message boxes, file
// dialogs) take from the same queue, so whatever loop runs dispatches everything of the thread.

#include "window/user_types.h"

// Any thread. Queues the message for the window's thread and wakes it. FALSE when the handle names
// no window (for example one that is gone); the message is then lost.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Looks for a message without ever waiting. PM_REMOVE takes it off the queue, PM_NOREMOVE leaves it.
// A null window and a range of 0, 0 take everything.
BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT removal);
// Takes the next message, waiting as long as none is there. Always TRUE: this system posts no quit.
BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last);
inline BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last) { return GetMessageA(message, window, first, last); }
// Waits until a message is waiting for the calling thread (posted, user input, a paint or a due
// timer) or `milliseconds` have passed, and returns WAIT_OBJECT_0 + count or WAIT_TIMEOUT; at once
// when one is waiting already. Takes nothing off the queue. This system waits on the queue only:
// count must be 0 (anything else answers WAIT_FAILED); waitAll and wakeMask are not looked at.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
// No control of this system takes typed characters, so there is nothing to translate: FALSE.
BOOL TranslateMessage(const MSG* message);
// Hands the message to its window's procedure (or a WM_TIMER to its timer procedure) and returns the
// result; a message for a window that is gone is dropped. Exceptions of the procedure pass through.
LRESULT DispatchMessageA(const MSG* message);
inline LRESULT DispatchMessage(const MSG* message) { return DispatchMessageA(message); }

// WM_TIMER with wParam `id` to the window every `periodMs` (at least 10) of GetTickCount, until
// KillTimer or the window's end. A due timer is one message, however late it is taken. Setting the
// same id again restarts it. Returns nonzero on success.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);
