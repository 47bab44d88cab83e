/*
 * Builds a modal box window with one button child per possible answer and runs a message loop
 * until an answer exists. Pressed buttons and WM_CLOSE reach MessageBoxProc, which stores the
 * answer in the window's boxResult; the loop's condition picks it up from there. The low bits of
 * the type decide both the buttons and what closing means.
 */
#include "window/message_box.h"

#include "window/controls.h"
#include "window/message_ids.h"
#include "window/modal_loop.h"
#include "window/style_flags.h"
#include "window/window_functions.h"
#include "window/window_object.h"

#include <utility>
#include <vector>

namespace {

using window::Window;
namespace registry = window::registry;

std::vector<std::pair<int, const char*>> ButtonsOf(UINT type)
{
    // The mask drops the higher bits: type 0x0024 leaves 0x0004, which is MB_YESNO. A type not
    // listed here gets a single OK button.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    default:
        return {{IDOK, "OK"}};
    }
}

// The answer when the box is closed rather than answered.
std::optional<int> CloseAnswer(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        // No answer means that WM_CLOSE leaves a yes/no box open: the user has to press a button.
        return std::nullopt;
    default:
        return IDOK;
    }
}

// Stores the answer without destroying the box; MessageBoxA's loop notices it after the dispatch
// and its destroyer ends the window.
LRESULT MessageBoxProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* box = registry::Find(handle);
    if (box == nullptr)
        return 0;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        box->boxResult = LOWORD(wParam);
        return 0;
    }
    if (message == WM_CLOSE) {
        if (auto answer = CloseAnswer(box->view.messageBoxType))
            box->boxResult = *answer;
        return 0;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    window::OwnerDisabled disabled(owner);
    auto box = std::make_unique<Window>();
    box->view.owner = disabled.Owner();
    box->view.kind = window::WindowKind::MessageBox;
    box->view.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    box->view.text = text != nullptr ? text : "";
    box->view.caption = caption != nullptr ? caption : "Error";
    box->view.messageBoxType = type;
    box->proc = MessageBoxProc;
    box->queue = window::MessageQueue::OfCurrentThread();
    // Taken before the move below empties the unique_ptr; the buttons need the box's queue and
    // child list.
    Window* boxWindow = box.get();
    HWND handle = registry::Add(std::move(box));
    // The buttons are attached before the renderer hears of the box, so it finds the box complete.
    for (auto [id, label] : ButtonsOf(type)) {
        auto button = std::make_unique<Window>();
        button->view.parent = handle;
        button->view.kind = window::WindowKind::Button;
        button->view.controlId = id;
        // The first button of the list is the default one, for example Yes in a yes/no box; it
        // also gets the focus below.
        button->view.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == ButtonsOf(type).front().first ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        button->view.text = label;
        button->view.visible = true;
        button->proc = window::ControlProc(window::WindowKind::Button);
        button->queue = boxWindow->queue;
        boxWindow->children.push_back(registry::Add(std::move(button)));
    }
    window::WindowDestroyer destroyer(handle);
    registry::CurrentRenderer().WindowCreated(handle);
    ShowWindow(handle, SW_SHOW);
    SetFocus(boxWindow->children.front());

    std::optional<int> result;
    window::RunLoopUntil([&] {
        Window* current = registry::Find(handle);
        if (current == nullptr)
            return true;
        // Copied out while the window exists, since the destroyer runs before the caller sees the
        // result.
        result = current->boxResult;
        return result.has_value();
    });
    // Without a result the box was destroyed unanswered: that counts as closing it, and as IDNO
    // for a yes/no box.
    return result.value_or(CloseAnswer(type).value_or(IDNO));
}
