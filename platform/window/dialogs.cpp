/*
 * Builds a dialog and its controls from a module's template and gives dialogs their keyboard
 * handling. Creation checks the template, registers the dialog and its controls, tells the
 * renderer and only then sends WM_INITDIALOG, so the dialog's own code finds its controls in
 * place. Focus and showing come last. Afterwards IsDialogMessageA turns Tab, Enter and Escape into
 * focus moves and commands, and DefDlgProcA turns a close into the cancel command.
 */
#include "window/dialogs.h"

#include "window/controls.h"
#include "window/message_ids.h"
#include "window/resources.h"
#include "window/style_flags.h"
#include "window/window_functions.h"
#include "window/window_object.h"

namespace window {

namespace {

// Scales the far edges rather than the width and height, so neighbours still meet after rounding.
// With 6 pixels per horizontal base unit, x 1 and width 1 give 1 to 3, and a control at x 2 starts
// at 3; a width scaled alone would end at 2.
RECT ToPixels(const DialogUnitRect& rect, BaseUnits units)
{
    auto x = [&](int value) { return static_cast<LONG>(value * units.x / 4); };
    auto y = [&](int value) { return static_cast<LONG>(value * units.y / 8); };
    return RECT{x(rect.x), y(rect.y), x(rect.x + rect.width), y(rect.y + rect.height)};
}

RECT ToRect(const DialogUnitRect& rect)
{
    return RECT{rect.x, rect.y, static_cast<LONG>(rect.x + rect.width), static_cast<LONG>(rect.y + rect.height)};
}

bool TakesFocus(HWND control)
{
    auto view = Describe(control);
    return view && (view->style & WS_TABSTOP) != 0 && view->enabled && view->visible;
}

// Without mustTakeFocus a disabled or hidden tab stop counts as well.
HWND FirstTabStop(HWND dialog, bool mustTakeFocus)
{
    for (HWND child : Children(dialog)) {
        auto view = Describe(child);
        if (view && (view->style & WS_TABSTOP) != 0 && (!mustTakeFocus || TakesFocus(child)))
            return child;
    }
    return nullptr;
}

bool IsPushButton(const WindowView& view)
{
    DWORD type = view.style & BS_TYPEMASK;
    return view.kind == WindowKind::Button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// The button Enter presses: the focused push button, else the first visible default push button.
int EnterTarget(HWND dialog)
{
    if (auto focused = Describe(GetFocus()); focused && focused->parent == dialog && IsPushButton(*focused))
        return focused->controlId;
    for (HWND child : Children(dialog)) {
        auto view = Describe(child);
        // A disabled default button is chosen too; PressCommand then drops the command, so Enter
        // does nothing.
        if (view && view->visible && view->kind == WindowKind::Button && (view->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return view->controlId;
    }
    return IDOK;
}

void PressCommand(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Only a control that exists can block the command. Escape and close therefore work in a
    // dialog without a cancel button, but not while its cancel button is disabled.
    if (control != nullptr && !IsInputEnabled(control))
        return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void MoveFocusToNextTabStop(HWND dialog)
{
    std::vector<HWND> children = Children(dialog);
    std::size_t count = children.size();
    std::size_t start = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (children[i] == GetFocus())
            start = i;
    }
    // Wraps round: with four children and the focus on index 3, index 0 is tried first. The last
    // try is the focused child itself, so a lone tab stop keeps the focus. Without children the
    // loop does not run, which avoids a modulo by zero.
    for (std::size_t step = 1; step <= count; ++step) {
        HWND candidate = children[(start + step) % count];
        if (TakesFocus(candidate)) {
            SetFocus(candidate);
            return;
        }
    }
}

} // namespace

HWND CreateDialogFromTemplate(HINSTANCE module, WORD templateId, HWND owner, WNDPROC proc, LPARAM initParam)
{
    if (module == nullptr || proc == nullptr)
        return nullptr;
    auto found = module->dialogs.find(templateId);
    if (found == module->dialogs.end())
        return nullptr;
    const DialogTemplate& source = found->second;
    // Checked before anything is created, so a refusal leaves nothing to undo and the kind can be
    // dereferenced below.
    for (const ControlTemplate& control : source.controls) {
        if (!ControlKindOfClass(control.className))
            return nullptr;
    }
    Renderer& renderer = registry::CurrentRenderer();
    BaseUnits units = renderer.DialogBaseUnits();

    auto dialog = std::make_unique<Window>();
    dialog->view.owner = TopLevelOf(owner);
    dialog->view.kind = WindowKind::Dialog;
    dialog->view.style = source.style;
    dialog->view.exStyle = source.exStyle;
    dialog->view.dialogUnits = ToRect(source.rect);
    RECT pixels = ToPixels(source.rect, units);
    // Only the size is kept here, with the origin at 0,0; the template's position remains in
    // dialogUnits.
    dialog->view.pixels = RECT{0, 0, pixels.right - pixels.left, pixels.bottom - pixels.top};
    dialog->view.text = source.caption;
    dialog->view.fontName = source.fontName;
    dialog->view.fontPoints = source.fontPoints;
    dialog->view.enabled = (source.style & WS_DISABLED) == 0;
    dialog->view.hasSystemMenu = (source.style & WS_SYSMENU) != 0;
    if (dialog->view.hasSystemMenu)
        dialog->systemMenu.items.push_back(MenuItem{MF_STRING, SC_CLOSE, "&Close"});
    dialog->proc = proc;
    dialog->queue = MessageQueue::OfCurrentThread();
    // The registry takes over ownership, so a plain pointer is kept for filling in the handle and
    // the children.
    Window* dialogWindow = dialog.get();
    HWND handle = registry::Add(std::move(dialog));
    dialogWindow->systemMenu.owner = handle;

    // Inside this loop `source` is the control and hides the dialog's template of the same name;
    // after the loop it is the template again.
    for (const ControlTemplate& source : source.controls) {
        auto control = std::make_unique<Window>();
        WindowKind kind = *ControlKindOfClass(source.className);
        control->view.parent = handle;
        control->view.kind = kind;
        control->view.controlId = source.id;
        control->view.style = source.style;
        control->view.exStyle = source.exStyle;
        control->view.dialogUnits = ToRect(source.rect);
        control->view.pixels = ToPixels(source.rect, units);
        control->view.text = source.text;
        control->view.visible = (source.style & WS_VISIBLE) != 0;
        control->view.enabled = (source.style & WS_DISABLED) == 0;
        if (kind == WindowKind::Static && (source.style & SS_TYPEMASK) == SS_BITMAP)
            control->view.bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(source.imageId));
        if (kind == WindowKind::Static && (source.style & SS_TYPEMASK) == SS_ICON)
            control->view.icon = LoadIconA(module, MAKEINTRESOURCEA(source.imageId));
        control->proc = ControlProc(kind);
        // Controls share the dialog's queue, so their messages arrive on the same thread.
        control->queue = dialogWindow->queue;
        dialogWindow->children.push_back(registry::Add(std::move(control)));
    }

    renderer.WindowCreated(handle);
    LRESULT setFocus = 0;
    try {
        setFocus = proc(handle, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop(handle, false)), initParam);
    } catch (...) {
        // A dialog whose initialisation fails is not left half made.
        DestroyWindow(handle);
        throw;
    }
    // The dialog may have been destroyed during its own initialisation; from here on only a live
    // handle is used.
    if (!IsWindow(handle))
        return nullptr;
    // Zero means that the dialog procedure has placed the focus itself. Otherwise it goes to the
    // first tab stop that can take it, which need not be the one passed to WM_INITDIALOG.
    if (setFocus != 0)
        SetFocus(FirstTabStop(handle, true));
    if ((source.style & WS_VISIBLE) != 0)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

} // namespace window

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Closing only sends the command; ending the dialog is left to its handler.
        window::PressCommand(dialog, IDCANCEL);
        return 0;
    case WM_INITDIALOG:
        return TRUE;
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

// TRUE means the key has been used up and must not be dispatched again, even when Tab found
// nowhere to go or the command was blocked.
BOOL IsDialogMessageA(HWND dialog, LPMSG message)
{
    if (message == nullptr || message->message != WM_KEYDOWN || !IsWindow(dialog))
        return FALSE;
    // Keys for the dialog itself or for a control in it qualify; those of another top-level window
    // are left alone.
    if (message->hwnd != dialog && window::TopLevelOf(message->hwnd) != dialog)
        return FALSE;
    switch (message->wParam) {
    case VK_TAB:
        window::MoveFocusToNextTabStop(dialog);
        return TRUE;
    case VK_RETURN:
        window::PressCommand(dialog, window::EnterTarget(dialog));
        return TRUE;
    case VK_ESCAPE:
        window::PressCommand(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}
