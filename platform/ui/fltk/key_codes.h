#pragma once
// What a key pressed in an FLTK window means to the window services. Pure; no display needed.

#include "kernel/win_types.h"

#include <optional>

namespace fltk_ui {

enum class KeyMeaning {
    Ignored,     // no key of this system: nothing is sent
    KeyDown,     // WM_KEYDOWN with the virtual key, to the control that has the focus
    CloseWindow, // Alt+F4: the platform's close command
    SystemMenu,  // Alt+Space: the system menu opens
};

struct KeyAction {
    KeyMeaning meaning = KeyMeaning::Ignored;
    WPARAM virtualKey = 0;
};

// `key` is FLTK's key code (Fl::event_key()), `state` its modifier bits (Fl::event_state()).
// Shift+Tab is ignored: the dialog's focus moves forward only.
KeyAction KeyActionOf(int key, int state);

} // namespace fltk_ui
