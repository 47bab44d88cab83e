#pragma once
// What the user does, as a renderer reports it. Each action becomes a window message in the queue of
// the window's thread, handled in order with every other message, as input arrives on the platform.
// An action on a window the user cannot reach (disabled, hidden, or under a modal window) is refused
// and returns false; nothing is queued. UI thread only.

#include "window/user_types.h"

#include <optional>
#include <string>

namespace window {

// A click on a push button: the button sends WM_COMMAND with BN_CLICKED to its dialog.
bool ClickButton(HWND button);
// Picking item `index` of a drop-down list: the selection changes and the list sends CBN_SELCHANGE.
bool PickComboItem(HWND combo, int index);
// The close box of the title bar or Alt+F4: WM_SYSCOMMAND with SC_CLOSE to the top-level window.
bool CloseWindow(HWND topLevel);
// An item of the system menu: WM_SYSCOMMAND with its id.
bool ChooseSystemMenuItem(HWND topLevel, UINT id);
// A key pressed while `target` has the focus: WM_KEYDOWN with the virtual key.
bool PressKey(HWND target, WPARAM virtualKey);
// The user minimises or restores a top-level window; the window is repainted.
void SetIconic(HWND topLevel, bool iconic);
// The client area of a top-level window got this size in pixels; the window is repainted.
void SetClientSize(HWND topLevel, int width, int height);
// A file dialog was answered with a full path, or cancelled (nullopt).
bool AnswerFileDialog(HWND fileDialog, std::optional<std::string> path);

} // namespace window
