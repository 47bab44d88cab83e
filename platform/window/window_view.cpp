/*
 * Answers questions about windows by looking handles up in the registry and returning copies, so a
 * result does not follow later changes.
 */
#include "window/window_view.h"

#include "window/window_object.h"

namespace window {

std::optional<WindowView> Describe(HWND handle)
{
    Window* window = registry::Find(handle);
    if (window == nullptr)
        return std::nullopt;
    WindowView view = window->view;
    // The current menu items are kept in the window's Menu, so they replace the copied view's own
    // list.
    view.systemMenu = window->systemMenu.items;
    return view;
}

std::vector<HWND> Children(HWND handle)
{
    Window* window = registry::Find(handle);
    return window == nullptr ? std::vector<HWND>{} : window->children;
}

std::vector<HWND> TopLevelWindows() { return registry::TopLevelOfThisThread(); }

bool IsInputEnabled(HWND handle)
{
    Window* window = registry::Find(handle);
    if (window == nullptr)
        return false;
    // Climbs parent by parent; a parent handle that names no window also ends in false.
    for (;;) {
        if (!window->view.enabled || !window->view.visible)
            return false;
        if (window->view.parent == nullptr)
            return true;
        window = registry::Find(window->view.parent);
        if (window == nullptr)
            return false;
    }
}

} // namespace window
