#pragma once
// Dialog windows from templates, and the dialog manager's keyboard handling. UI thread only.

#include "window/user_types.h"

namespace window {

// Builds the dialog of template `templateId` of `module` with its controls (pixels from the renderer's
// base units), owned by `owner`. `proc` handles every message of the dialog, WM_INITDIALOG first
// (wParam the first control with a tab stop, lParam `initParam`); when that returns nonzero, the
// focus goes to the first enabled and visible control with a tab stop. A template with WS_VISIBLE is
// shown after that. Null when the template is missing, a control's class does not exist, or the
// dialog was destroyed during WM_INITDIALOG. An exception out of WM_INITDIALOG destroys the dialog and
// passes on.
HWND CreateDialogFromTemplate(HINSTANCE module, WORD templateId, HWND owner, WNDPROC proc, LPARAM initParam);

} // namespace window

// What a dialog does with a message its procedure leaves alone: WM_CLOSE becomes the command IDCANCEL;
// the rest is DefWindowProcA's.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog manager's keys, for a WM_KEYDOWN that goes to the dialog or one of its controls: Tab moves
// the focus to the next enabled and visible control with a tab stop; Enter presses the focused push
// button, else the dialog's default push button (IDOK when it has none); Escape sends IDCANCEL.
// A button that the user cannot reach is not pressed. TRUE when it took the message.
BOOL IsDialogMessageA(HWND dialog, LPMSG message);
