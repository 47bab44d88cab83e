#pragma once
// Internal to the window services: what a modal box or dialog of the services does around its loop.

#include "window/user_types.h"

#include <functional>

namespace window {

// Disables the owner's top-level window for as long as it lives, when it was enabled before, so a
// nested box gives back exactly what it took; the focus goes back where it was.
class OwnerDisabled {
public:
    explicit OwnerDisabled(HWND owner);
    ~OwnerDisabled();
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

    HWND Owner() const { return m_owner; }

private:
    HWND m_owner;
    HWND m_focus;
    bool m_reenable = false;
};

// Destroys the window when it goes, also when an exception leaves the loop.
class WindowDestroyer {
public:
    explicit WindowDestroyer(HWND window) : m_window(window) {}
    ~WindowDestroyer();
    WindowDestroyer(const WindowDestroyer&) = delete;
    WindowDestroyer& operator=(const WindowDestroyer&) = delete;

private:
    HWND m_window;
};

// Takes and dispatches every message of the thread until `done` holds (tested after each).
void RunLoopUntil(const std::function<bool()>& done);

} // namespace window
