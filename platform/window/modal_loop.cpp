/*
 * Brackets a modal loop: the owner's top-level window is disabled and the focus remembered
 * beforehand, messages are dispatched until a condition holds, and the destructors undo the
 * changes.
 */
#include "window/modal_loop.h"

#include "window/message_loop.h"
#include "window/window_functions.h"
#include "window/window_object.h"

namespace window {

OwnerDisabled::OwnerDisabled(HWND owner) : m_owner(TopLevelOf(owner)), m_focus(GetFocus())
{
    if (m_owner != nullptr && IsWindowEnabled(m_owner)) {
        EnableWindow(m_owner, FALSE);
        m_reenable = true;
    }
}

OwnerDisabled::~OwnerDisabled()
{
    // A nested box finds the owner already disabled, leaves m_reenable false and so does not
    // enable it too early.
    if (m_reenable)
        EnableWindow(m_owner, TRUE);
    if (IsWindow(m_focus))
        SetFocus(m_focus);
}

WindowDestroyer::~WindowDestroyer() { DestroyWindow(m_window); }

void RunLoopUntil(const std::function<bool()>& done)
{
    while (!done()) {
        MSG message;
        GetMessageA(&message, nullptr, 0, 0);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace window
