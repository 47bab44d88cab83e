#pragma once
// The system menu of a top-level window with WS_SYSMENU: Close, and the items appended to it.
// UI thread only. Choosing an item sends WM_SYSCOMMAND with its id (ChooseSystemMenuItem).

#include "window/user_types.h"

// The window's system menu, or null when it has none. `revert` TRUE puts back the first menu and
// returns null.
HMENU GetSystemMenu(HWND window, BOOL revert);
// MF_SEPARATOR adds a separator; MF_STRING an item with the id and text.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
