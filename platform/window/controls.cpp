/*
 * Implements the built-in controls as window procedures over the state in WindowView.
 * ControlKindOfClass turns a class name into a kind and ControlProc turns the kind into its
 * procedure. Messages from the program change the view and then call Notify to report what
 * changed; the user's actions, BM_CLICK and ComboUserPick, are checked against IsInputEnabled and
 * also reach the parent as WM_COMMAND. Messages a procedure does not handle go to DefWindowProcA.
 */
#include "window/controls.h"

#include "window/message_ids.h"
#include "window/window_functions.h"
#include "window/window_object.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace window {

namespace {

// Set by RegisterProgressClass and not cleared here; until then ControlKindOfClass does not know
// the progress bar's class.
std::atomic<bool> g_progressRegistered{false};

// Packs the control id into the low word and the code into the high word: id 1001 with
// CBN_SELCHANGE (1) gives 0x000103E9. SendMessageA returns only after the parent has handled it,
// and the handler may change or destroy the control, so callers must not use the window or its
// view afterwards.
void NotifyParent(HWND control, Window& window, WORD code)
{
    SendMessageA(window.view.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(window.view.controlId), code),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = registry::Find(handle);
    if (window != nullptr && message == BM_CLICK) {
        // The state may have changed since the click was queued: a button disabled meanwhile is not pressed.
        if (IsInputEnabled(handle))
            NotifyParent(handle, *window, BN_CLICKED);
        return 0;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

// Bitmap and icon have separate slots, so setting one leaves the other in place. STM_SETIMAGE
// returns the handle it replaced and frees nothing; an image type other than these two returns 0
// and reports no change.
LRESULT StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = registry::Find(handle);
    if (window == nullptr)
        return 0;
    switch (message) {
    case STM_SETIMAGE: {
        LRESULT previous = 0;
        if (wParam == IMAGE_BITMAP) {
            previous = reinterpret_cast<LRESULT>(window->view.bitmap);
            window->view.bitmap = reinterpret_cast<HBITMAP>(lParam);
        } else if (wParam == IMAGE_ICON) {
            previous = reinterpret_cast<LRESULT>(window->view.icon);
            window->view.icon = reinterpret_cast<HICON>(lParam);
        } else {
            return 0;
        }
        Notify(handle, Change::Image);
        return previous;
    }
    case STM_GETIMAGE:
        if (wParam == IMAGE_BITMAP)
            return reinterpret_cast<LRESULT>(window->view.bitmap);
        if (wParam == IMAGE_ICON)
            return reinterpret_cast<LRESULT>(window->view.icon);
        return 0;
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

// A WPARAM of -1 arrives as a huge unsigned number and is refused, as is every index into an empty
// list.
bool ValidIndex(const WindowView& view, WPARAM index)
{
    return static_cast<std::intptr_t>(index) >= 0 && index < view.items.size();
}

LRESULT ComboProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = registry::Find(handle);
    if (window == nullptr)
        return 0;
    WindowView& view = window->view;
    switch (message) {
    case CB_INSERTSTRING: {
        auto position = static_cast<std::intptr_t>(wParam);
        // -1 appends; otherwise any position from 0 up to the item count is accepted, the count
        // itself also meaning the end.
        if (position == -1)
            position = static_cast<std::intptr_t>(view.items.size());
        if (position < 0 || position > static_cast<std::intptr_t>(view.items.size()))
            return CB_ERR;
        std::string text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        view.items.insert(view.items.begin() + position, ComboItem{std::move(text), 0});
        // Keeps the same item chosen when one is inserted at or before it: selection 2 with an
        // insert at 1 becomes 3. Only Items is reported for this. With no selection, -1 is below
        // every position and stays.
        if (view.selection >= position)
            ++view.selection;
        Notify(handle, Change::Items);
        return position;
    }
    case CB_RESETCONTENT:
        view.items.clear();
        Notify(handle, Change::Items);
        if (view.selection != -1) {
            view.selection = -1;
            Notify(handle, Change::Selection);
        }
        return 0;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(view.items.size());
    case CB_SETITEMDATA:
        if (!ValidIndex(view, wParam))
            return CB_ERR;
        view.items[wParam].data = static_cast<DWORD_PTR>(lParam);
        Notify(handle, Change::Items);
        return TRUE;
    case CB_GETITEMDATA:
        return ValidIndex(view, wParam) ? static_cast<LRESULT>(view.items[wParam].data) : CB_ERR;
    // An index out of range, -1 included, clears the selection and returns CB_ERR even though the
    // clearing took effect. The parent gets no CBN_SELCHANGE; that is sent only for a pick by the
    // user.
    case CB_SETCURSEL: {
        int selection = ValidIndex(view, wParam) ? static_cast<int>(wParam) : -1;
        if (selection != view.selection) {
            view.selection = selection;
            Notify(handle, Change::Selection);
        }
        return selection == -1 ? CB_ERR : selection;
    }
    case CB_GETCURSEL:
        return view.selection;
    case CB_GETLBTEXTLEN:
        return ValidIndex(view, wParam) ? static_cast<LRESULT>(view.items[wParam].text.size()) : CB_ERR;
    case CB_GETLBTEXT: {
        if (!ValidIndex(view, wParam) || lParam == 0)
            return CB_ERR;
        const std::string& text = view.items[wParam].text;
        // Copies the terminating zero too, so the caller's buffer needs one byte more than
        // CB_GETLBTEXTLEN returns: for "abcd" the length is 4 and 5 bytes are written.
        std::memcpy(reinterpret_cast<LPSTR>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case ComboUserPick:
        // Tested when the pick is handled, since the combo box may have been disabled or its items
        // removed after the pick was queued.
        if (!IsInputEnabled(handle) || !ValidIndex(view, wParam))
            return 0;
        if (view.selection != static_cast<int>(wParam)) {
            view.selection = static_cast<int>(wParam);
            Notify(handle, Change::Selection);
        }
        // Picking the item that is already chosen reports a change as well; the dialog decides.
        NotifyParent(handle, *window, CBN_SELCHANGE);
        return 0;
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

LRESULT ProgressProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = registry::Find(handle);
    if (window == nullptr)
        return 0;
    WindowView& view = window->view;
    switch (message) {
    case PBM_SETRANGE: {
        LRESULT previous = MAKELPARAM(static_cast<WORD>(view.rangeLow), static_cast<WORD>(view.rangeHigh));
        view.rangeLow = LOWORD(static_cast<std::uintptr_t>(lParam));
        view.rangeHigh = HIWORD(static_cast<std::uintptr_t>(lParam));
        // Pulls the position into the new range: 80 in a range of 10 to 50 becomes 50. std::clamp
        // needs its lower bound not above its upper one, so a reversed range such as 50 to 10 is
        // treated as 50 to 50 here, while the stored ends stay as given.
        view.position = std::clamp(view.position, view.rangeLow, std::max(view.rangeLow, view.rangeHigh));
        Notify(handle, Change::Progress);
        return previous;
    }
    case PBM_SETPOS: {
        LRESULT previous = view.position;
        // Going through a signed type keeps negative positions negative: in a range of 0 to 100,
        // -5 becomes 0 and 130 becomes 100. The change is reported even when the position stays
        // the same.
        int position = std::clamp(static_cast<int>(static_cast<std::intptr_t>(wParam)), view.rangeLow,
                                  std::max(view.rangeLow, view.rangeHigh));
        view.position = position;
        Notify(handle, Change::Progress);
        return previous;
    }
    case PBM_GETPOS:
        return view.position;
    case PBM_GETRANGE:
        // A nonzero wParam asks for the low end, zero for the high end; lParam is not used.
        return wParam != 0 ? view.rangeLow : view.rangeHigh;
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace

// Names must match exactly, case included. An unknown class, or the progress bar before its
// registration, gives nullopt.
std::optional<WindowKind> ControlKindOfClass(const std::string& className)
{
    if (className == "Button")
        return WindowKind::Button;
    if (className == "Edit")
        return WindowKind::Edit;
    if (className == "Static")
        return WindowKind::Static;
    if (className == "ComboBox")
        return WindowKind::ComboBox;
    if (className == "msctls_progress32" && g_progressRegistered.load())
        return WindowKind::ProgressBar;
    return std::nullopt;
}

WNDPROC ControlProc(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Button:
        return ButtonProc;
    case WindowKind::Static:
        return StaticProc;
    case WindowKind::ComboBox:
        return ComboProc;
    case WindowKind::ProgressBar:
        return ProgressProc;
    // Edit controls land here as well: they have no procedure of their own in this table.
    default:
        return DefWindowProcA;
    }
}

// Calling it again changes nothing. The flag is atomic, so it may be set on one thread and read on
// another.
void RegisterProgressClass() { g_progressRegistered.store(true); }

} // namespace window
