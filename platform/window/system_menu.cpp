/*
 * Hands out a window's own system menu and lets callers append to it. The menu is edited in place,
 * and the renderer is told after each change so it can read the new items.
 */
#include "window/system_menu.h"

#include "window/message_ids.h"
#include "window/window_object.h"

HMENU GetSystemMenu(HWND handle, BOOL revert)
{
    window::Window* window = window::registry::Find(handle);
    if (window == nullptr || !window->view.hasSystemMenu)
        return nullptr;
    if (revert) {
        // Keeps the first item and drops the appended ones; pointers to the menu itself stay
        // valid.
        window->systemMenu.items.resize(1);
        window::Notify(handle, window::Change::SystemMenu);
        return nullptr;
    }
    return &window->systemMenu;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text)
{
    if (menu == nullptr || window::registry::Find(menu->owner) == nullptr)
        return FALSE;
    // Flags without MF_SEPARATOR add a text item, with null text stored as empty.
    if ((flags & MF_SEPARATOR) != 0)
        menu->items.push_back(window::MenuItem{MF_SEPARATOR, 0, ""});
    else
        menu->items.push_back(window::MenuItem{MF_STRING, static_cast<UINT>(id), text != nullptr ? text : ""});
    window::Notify(menu->owner, window::Change::SystemMenu);
    return TRUE;
}
