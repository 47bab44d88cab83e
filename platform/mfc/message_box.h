#pragma once
// AfxMessageBox: a message box owned by the application's main window, titled with the
// application's name. UI thread only.

#include "kernel/win_types.h"
#include "window/message_ids.h" // MB_OK, MB_YESNO, IDOK, IDYES, ...

// Returns the button pressed (IDOK, IDYES, IDNO, ...). The help context is accepted; there is no help.
int AfxMessageBox(LPCSTR text, UINT type = 0, UINT helpId = 0);
