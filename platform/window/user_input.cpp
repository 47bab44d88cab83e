/*
 * Turns the user's actions into posted messages after checking that the target has the right kind
 * and can take input. The message is handled later by the message loop, so true means queued, not
 * done. Iconic state and client size are the exception: they are written to the window at once,
 * followed by a repaint request and a notice to the renderer.
 */
#include "window/user_input.h"

#include "window/controls.h"
#include "window/message_ids.h"
#include "window/message_loop.h"
#include "window/window_functions.h"
#include "window/window_object.h"

namespace window {

namespace {

bool IsKind(HWND handle, WindowKind kind)
{
    Window* window = registry::Find(handle);
    return window != nullptr && window->view.kind == kind;
}

bool IsTopLevel(HWND handle)
{
    Window* window = registry::Find(handle);
    return window != nullptr && window->view.parent == nullptr;
}

} // namespace

bool ClickButton(HWND button)
{
    if (!IsKind(button, WindowKind::Button) || !IsInputEnabled(button))
        return false;
    return PostMessageA(button, BM_CLICK, 0, 0) != FALSE;
}

bool PickComboItem(HWND combo, int index)
{
    if (!IsKind(combo, WindowKind::ComboBox) || !IsInputEnabled(combo))
        return false;
    // IsKind has already found the window, so the description is used without a check.
    auto view = Describe(combo);
    // The negative test must come before the cast, which would turn -1 into a huge index. With 3
    // items, 0 to 2 pass.
    if (index < 0 || static_cast<std::size_t>(index) >= view->items.size())
        return false;
    return PostMessageA(combo, ComboUserPick, static_cast<WPARAM>(index), 0) != FALSE;
}

bool CloseWindow(HWND topLevel)
{
    if (!IsTopLevel(topLevel) || !IsInputEnabled(topLevel))
        return false;
    // Unless the window's procedure handles it, DefWindowProcA turns this into WM_CLOSE, so the
    // window can still refuse to close.
    return PostMessageA(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
}

bool ChooseSystemMenuItem(HWND topLevel, UINT id)
{
    auto view = Describe(topLevel);
    if (!view || view->parent != nullptr || !IsInputEnabled(topLevel))
        return false;
    for (const MenuItem& item : view->systemMenu) {
        // Separators are appended with id 0, so they are skipped by flag; otherwise id 0 would
        // choose one.
        if (item.flags != MF_SEPARATOR && item.id == id)
            return PostMessageA(topLevel, WM_SYSCOMMAND, id, 0) != FALSE;
    }
    return false;
}

bool PressKey(HWND target, WPARAM virtualKey)
{
    if (!IsInputEnabled(target))
        return false;
    // The 1 is the repeat count in the low word of lParam: one key press.
    return PostMessageA(target, WM_KEYDOWN, virtualKey, 1) != FALSE;
}

void SetIconic(HWND topLevel, bool iconic)
{
    Window* window = registry::Find(topLevel);
    // Child windows are ignored, and an unchanged state causes neither a repaint nor a notice.
    if (window == nullptr || window->view.parent != nullptr || window->view.iconic == iconic)
        return;
    window->view.iconic = iconic;
    InvalidateRect(topLevel, nullptr, TRUE);
    Notify(topLevel, Change::Iconic);
}

void SetClientSize(HWND topLevel, int width, int height)
{
    Window* window = registry::Find(topLevel);
    if (window == nullptr || window->view.parent != nullptr)
        return;
    // With the origin at (0, 0), GetClientRect reports exactly this width and height.
    window->view.pixels = RECT{0, 0, width, height};
    InvalidateRect(topLevel, nullptr, TRUE);
    Notify(topLevel, Change::Size);
}

bool AnswerFileDialog(HWND fileDialog, std::optional<std::string> path)
{
    Window* window = registry::Find(fileDialog);
    // The first answer stands; once one is stored, a second is refused.
    if (window == nullptr || window->view.kind != WindowKind::FileDialog || window->fileAnswer)
        return false;
    window->fileAnswer = std::move(path);
    // The dialog's loop looks at the answer after a message; this one makes sure there is one.
    return PostMessageA(fileDialog, WM_NULL, 0, 0) != FALSE;
}

} // namespace window
