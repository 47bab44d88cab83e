/*
 * Carries out the window calls on the records in the registry. Own resolves a handle and admits
 * just windows of the calling thread, so a call on a foreign or dead handle does not touch the
 * window. Texts travel as messages through the window's procedure to DefWindowProcA, which stores
 * or copies them, while flags such as enabled and visible are set directly. State is written
 * before Notify, so the renderer reads the new value. Pointers to windows must not be kept across
 * DestroyWindow, which frees the whole subtree.
 */
#include "window/window_functions.h"

#include "window/message_ids.h"
#include "window/painting.h"
#include "window/window_object.h"

#include <algorithm>
#include <cstring>

using window::Change;
using window::Notify;
using window::Window;
namespace registry = window::registry;

namespace {

// Each thread has its own focus window; null means none.
thread_local HWND t_focus = nullptr;

// The window, when it exists and belongs to the calling thread.
Window* Own(HWND handle)
{
    Window* window = registry::Find(handle);
    // The queue identifies the thread: a window belongs to the thread whose queue it holds.
    if (window == nullptr || window->queue != window::MessageQueue::OfCurrentThread())
        return nullptr;
    return window;
}

void CollectSubtree(HWND handle, std::vector<HWND>& out)
{
    // Added before its children, so the list runs from the top down: a dialog, its first child,
    // that child's children, then the next child.
    out.push_back(handle);
    if (Window* window = registry::Find(handle)) {
        for (HWND child : window->children)
            CollectSubtree(child, out);
    }
}

void SetFocusFlag(HWND handle, bool focused)
{
    if (Window* window = registry::Find(handle)) {
        window->view.focused = focused;
        Notify(handle, Change::Focus);
    }
}

} // namespace

HWND GetDlgItem(HWND dialog, int id)
{
    Window* window = Own(dialog);
    if (window == nullptr)
        return nullptr;
    // Looks at direct children only and returns the first match, so of two controls with the same
    // id the earlier one wins.
    for (HWND child : window->children) {
        if (Window* control = registry::Find(child); control != nullptr && control->view.controlId == id)
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND handle)
{
    Window* window = Own(handle);
    return window == nullptr ? 0 : window->view.controlId;
}

BOOL IsWindow(HWND handle) { return Own(handle) != nullptr; }

BOOL DestroyWindow(HWND handle)
{
    Window* window = Own(handle);
    if (window == nullptr)
        return FALSE;
    // The renderer is told first, while the handles can still be read; destroying a child alone
    // gives no such call.
    if (window->view.parent == nullptr)
        registry::CurrentRenderer().WindowDestroyed(handle);
    // The handles are copied up front because the procedures called below may change the child
    // lists.
    std::vector<HWND> subtree;
    CollectSubtree(handle, subtree);
    // Parents hear WM_DESTROY before their children, while every window of the tree still exists.
    for (HWND member : subtree) {
        // Looked up anew for each member, as an earlier WM_DESTROY handler may have destroyed this
        // one already.
        if (Window* doomed = registry::Find(member))
            doomed->proc(member, WM_DESTROY, 0, 0);
    }
    // A top-level window has a null parent, which is never in the table, so this does nothing for
    // it.
    if (Window* parent = registry::Find(window->view.parent))
        std::erase(parent->children, handle);
    for (HWND member : subtree) {
        // Cleared without a Focus notice, since the window that held the focus is going away.
        if (t_focus == member)
            t_focus = nullptr;
        // Timers go before the window does, because its queue is reached through the window.
        if (Window* doomed = registry::Find(member))
            doomed->queue->KillTimersOf(member);
        registry::Remove(member);
    }
    return TRUE;
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = Own(handle);
    if (window == nullptr)
        return FALSE;
    bool wasEnabled = window->view.enabled;
    // The flag and the new value are compared as bools, so any nonzero `enable` counts as TRUE and
    // repeating a state sends no notice.
    if (wasEnabled != (enable != FALSE)) {
        window->view.enabled = enable != FALSE;
        Notify(handle, Change::Enabled);
    }
    // Returns whether the window was disabled before: enabling a disabled window gives TRUE,
    // disabling an enabled one gives FALSE.
    return wasEnabled ? FALSE : TRUE;
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = Own(handle);
    return window != nullptr && window->view.enabled ? TRUE : FALSE;
}

BOOL ShowWindow(HWND handle, int command)
{
    Window* window = Own(handle);
    if (window == nullptr)
        return FALSE;
    bool wasVisible = window->view.visible;
    // Any command other than SW_HIDE shows the window; the iconic state is not touched here.
    bool visible = command != SW_HIDE;
    if (wasVisible != visible) {
        window->view.visible = visible;
        InvalidateRect(handle, nullptr, TRUE);
        Notify(handle, Change::Visible);
    }
    // The result is the earlier visibility, not success: showing a hidden window returns FALSE.
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    Window* window = Own(handle);
    return window != nullptr && window->view.visible ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    if (Own(handle) == nullptr)
        return FALSE;
    // Sent as a message so that a procedure installed with SetWindowLongPtrA sees the text too.
    return static_cast<BOOL>(SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextA(HWND handle, LPSTR buffer, int size)
{
    if (Own(handle) == nullptr || buffer == nullptr || size <= 0)
        return 0;
    // `size` counts the terminating zero, while the result does not.
    return static_cast<int>(SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND handle)
{
    if (Own(handle) == nullptr)
        return 0;
    return static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
}

BOOL IsIconic(HWND handle)
{
    Window* window = Own(handle);
    return window != nullptr && window->view.iconic ? TRUE : FALSE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    Window* window = Own(handle);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    // The stored rectangle may start anywhere; the result starts at 0. Left 10 and right 110 give
    // a right edge of 100.
    const RECT& pixels = window->view.pixels;
    *rect = RECT{0, 0, pixels.right - pixels.left, pixels.bottom - pixels.top};
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT*, BOOL)
{
    // The rectangle and the erase flag are ignored: the whole top-level window is marked, also
    // when a child is named.
    Window* top = Own(window::TopLevelOf(handle));
    if (top == nullptr)
        return FALSE;
    top->needsPaint = true;
    return TRUE;
}

HWND SetFocus(HWND handle)
{
    HWND previous = t_focus;
    // A window that is gone or belongs to another thread leaves the focus as it is; null is let
    // through and removes the focus.
    if (handle != nullptr && Own(handle) == nullptr)
        return previous;
    if (handle == previous)
        return previous;
    // Set before the notices, so a GetFocus made during them already returns the new window. The
    // old window loses its flag before the new one gets it, so two are never flagged by this
    // change.
    t_focus = handle;
    if (previous != nullptr)
        SetFocusFlag(previous, false);
    if (handle != nullptr)
        SetFocusFlag(handle, true);
    return previous;
}

// The stored handle is checked again, so a window that no longer exists reads as no focus.
HWND GetFocus() { return Own(t_focus) != nullptr ? t_focus : nullptr; }

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Own(handle);
    if (window == nullptr)
        return 0;
    // A direct call that bypasses the queue: the procedure has finished when this returns, and it
    // may have destroyed the window.
    return window->proc(handle, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null procedure falls back to the default handling, so a caller can pass on a previous
    // procedure without testing it.
    if (proc == nullptr)
        return DefWindowProcA(handle, message, wParam, lParam);
    return proc(handle, message, wParam, lParam);
}

// The end of the chain for messages a window's procedure does not handle itself. Messages without
// a case return 0.
LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Own(handle);
    if (window == nullptr)
        return 0;
    switch (message) {
    case WM_SETTEXT: {
        window->view.text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        Notify(handle, Change::Text);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto size = static_cast<std::size_t>(wParam);
        if (size == 0 || lParam == 0)
            return 0;
        // Leaves room for the zero: size 4 with the text "Setup" copies "Set" and returns 3. Size
        // 0 was turned away above, as size - 1 would wrap round.
        std::size_t count = std::min(size - 1, window->view.text.size());
        auto* buffer = reinterpret_cast<LPSTR>(lParam);
        std::memcpy(buffer, window->view.text.data(), count);
        buffer[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->view.text.size());
    case WM_SETICON: {
        // A wParam other than ICON_BIG selects the small icon. The icon replaced is returned to
        // the sender.
        HICON& slot = wParam == ICON_BIG ? window->view.bigIcon : window->view.smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        Notify(handle, Change::Icons);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Nothing is drawn, but BeginPaint clears the needsPaint flag; without that the window
        // would stay marked for painting.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits are reserved for the system in WM_SYSCOMMAND, so they are masked off
        // before the comparison. WM_CLOSE is sent to the window's procedure, which can handle it
        // instead of letting the window be destroyed.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        // Closing destroys the window by default, so `window` must not be used after this call.
        DestroyWindow(handle);
        return 0;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    Window* window = Own(handle);
    // Only the procedure can be replaced. Zero is refused because SendMessageA calls the stored
    // procedure without a null check.
    if (window == nullptr || index != GWLP_WNDPROC || value == 0)
        return 0;
    WNDPROC previous = window->proc;
    window->proc = reinterpret_cast<WNDPROC>(value);
    // The new procedure needs this value to pass messages on through CallWindowProcA.
    return reinterpret_cast<LONG_PTR>(previous);
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index)
{
    Window* window = Own(handle);
    if (window == nullptr || index != GWLP_WNDPROC)
        return 0;
    return reinterpret_cast<LONG_PTR>(window->proc);
}
