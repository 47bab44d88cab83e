#pragma once
// Windows and their state: lookup, enabling, showing, text, focus, size, sending and default handling.
// Every function here runs on the window's own thread; a handle that names no window is ignored
// (the result is FALSE, 0 or null).

#include "window/user_types.h"

constexpr int GWLP_WNDPROC = -4;

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
BOOL IsWindow(HWND window);
BOOL DestroyWindow(HWND window);

// Returns nonzero when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// SW_HIDE hides, any other command shows. Returns nonzero when the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);

BOOL SetWindowTextA(HWND window, LPCSTR text);
// Copies at most size - 1 characters and a terminating zero; returns the number copied.
int GetWindowTextA(HWND window, LPSTR buffer, int size);
int GetWindowTextLengthA(HWND window);

BOOL IsIconic(HWND window);
BOOL GetClientRect(HWND window, LPRECT rect);
// Marks the window's top-level window for a WM_PAINT.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// The focus of the calling thread. SetFocus returns the window that had it.
HWND SetFocus(HWND window);
HWND GetFocus();

// Calls the window's procedure at once and returns its result. Only the window's own thread may send.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return SendMessageA(window, message, wParam, lParam); }
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What a window does with a message its procedure leaves alone: text, WM_SETICON, WM_PAINT,
// and WM_SYSCOMMAND SC_CLOSE, which sends WM_CLOSE, which destroys the window.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Only GWLP_WNDPROC: replacing a window's procedure returns the one it had.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
