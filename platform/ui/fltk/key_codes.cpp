/*
 * Translates an FLTK key code and its modifier bits into an action, testing the two Alt
 * combinations before the plain keys.
 */
#include "ui/fltk/key_codes.h"

#include "window/message_ids.h"

#include <FL/Enumerations.H>

namespace fltk_ui {

KeyAction KeyActionOf(int key, int state)
{
    bool alt = (state & FL_ALT) != 0;
    bool shift = (state & FL_SHIFT) != 0;
    if (alt && key == FL_F + 4)
        return {KeyMeaning::CloseWindow, 0};
    // Space without Alt matches no case below and comes out as Ignored.
    if (alt && key == ' ')
        return {KeyMeaning::SystemMenu, 0};
    switch (key) {
    case FL_Tab:
        return shift ? KeyAction{} : KeyAction{KeyMeaning::KeyDown, VK_TAB};
    case FL_Enter:
    case FL_KP_Enter:
        return {KeyMeaning::KeyDown, VK_RETURN};
    case FL_Escape:
        return {KeyMeaning::KeyDown, VK_ESCAPE};
    default:
        return {};
    }
}

} // namespace fltk_ui
