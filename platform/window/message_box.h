#pragma once
// The modal message box. UI thread only.

#include "window/user_types.h"

// Shows a box with the text and the buttons of `type` (MB_OK, MB_OKCANCEL, MB_YESNO), owned by the
// top-level window of `owner`, which is disabled meanwhile. Runs a loop that dispatches every message
// of the thread until a button is pressed, and returns its id (IDOK, IDCANCEL, IDYES, IDNO).
// Closing a box that has no Cancel or No button counts as its first button.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
