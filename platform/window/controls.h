#pragma once
// Internal to the window services: the standard control classes and their window procedures.
//
// Button: BM_CLICK from a user's click sends WM_COMMAND BN_CLICKED to the dialog, while the user can
// reach the button. Static: STM_SETIMAGE / STM_GETIMAGE. ComboBox (drop-down list): CB_INSERTSTRING
// at a position (never sorted), CB_RESETCONTENT, CB_SETITEMDATA / CB_GETITEMDATA, CB_SETCURSEL / CB_GETCURSEL,
// CB_GETCOUNT, CB_GETLBTEXT(LEN); a user's pick sends CBN_SELCHANGE. Progress bar: PBM_SETRANGE,
// PBM_SETPOS, PBM_GETPOS, PBM_GETRANGE. Edit: text only.

#include "window/user_types.h"
#include "window/window_view.h"

#include <optional>
#include <string>

namespace window {

// Sent by PickComboItem to a combo box: the user chose item wParam.
constexpr UINT ComboUserPick = 0x0400 + 0x0300;

// The kind of control a template's class name makes, or nullopt for a class that is not there
// (unknown, or a common control that InitCommonControlsEx has not registered).
std::optional<WindowKind> ControlKindOfClass(const std::string& className);
WNDPROC ControlProc(WindowKind kind);

// Registration of the common control classes (InitCommonControlsEx).
void RegisterProgressClass();

} // namespace window
