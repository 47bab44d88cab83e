// Fl_X (the X side of a window) is FLTK 1.3's internal class.
#define FL_INTERNALS
#include "ui/fltk/top_level_window.h"

#include "ui/fltk/window_hints.h"
#include "window/message_ids.h"
#include "window/style_flags.h"
#include "window/user_input.h"
#include "window/window_functions.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>

namespace fltk_ui {

namespace {

// What AddControl replays on a new control. Icons and Size are left out because Update handles
// them only for the window itself.
constexpr window::Change AllChanges[] = {
    window::Change::Text,     window::Change::Enabled,  window::Change::Visible, window::Change::Items,
    window::Change::Selection, window::Change::Progress, window::Change::Image,   window::Change::Focus,
};

// Names the events that handle() withholds while the services have the window disabled. Events not
// listed, such as focus and show, still get through, so a disabled window goes on being drawn and
// mapped.
bool IsInputEvent(int event)
{
    switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOUSEWHEEL:
    case FL_KEYBOARD:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_RELEASE:
    case FL_PASTE:
        return true;
    default:
        return false;
    }
}

} // namespace

TopLevelWindow::TopLevelWindow(HWND handle, const window::WindowView& view, int width, int height, RendererContext& context)
    : Fl_Double_Window(width, height), m_handle(handle), m_context(context)
{
    // The label is copied because FLTK's plain label() would keep only a pointer into `view`.
    copy_label(view.text.c_str());
    xclass("QuellinStudio");
    // Equal minimum and maximum sizes keep the user from resizing the window.
    size_range(width, height, width, height);
    callback(&TopLevelWindow::OnWindowCallback);
    // The services' dialogs own their modality; FLTK's own modal routing would fight it.
    if (view.owner != nullptr)
        set_non_modal();
}

TopLevelWindow::~TopLevelWindow()
{
    if (m_systemMenu)
        m_systemMenu->Close();
    // The services are destroying the window: its going is no minimising.
    m_hidingForServices = true;
    hide();
}

// The control must be in the map before the loop runs, since Update finds it there; the loop then
// brings it to the services' current state.
void TopLevelWindow::AddControl(HWND handle, Control* control)
{
    m_controls[handle] = control;
    for (window::Change change : AllChanges)
        Update(handle, change);
}

Control* TopLevelWindow::ControlOf(HWND handle) const
{
    auto found = m_controls.find(handle);
    return found != m_controls.end() ? found->second : nullptr;
}

// `change` only says what to look at; the values are read afresh from the services, so a repeated
// notice does no harm. The window's own handle is dealt with first, then its controls; a handle
// that is neither is ignored.
void TopLevelWindow::Update(HWND changed, window::Change change)
{
    auto view = window::Describe(changed);
    if (!view)
        return;
    if (changed == m_handle) {
        switch (change) {
        case window::Change::Text:
            copy_label(view->text.c_str());
            break;
        case window::Change::Visible:
            ShowFromServices(view->visible);
            break;
        case window::Change::Icons:
            ApplyIcons();
            break;
        case window::Change::Size:
            // The fixed limits move first, so that the new size already lies within them when it
            // is applied.
            size_range(view->pixels.right, view->pixels.bottom, view->pixels.right, view->pixels.bottom);
            size(view->pixels.right, view->pixels.bottom);
            break;
        case window::Change::Enabled:
            // An open list holds the pointer, so it must go when another window, such as a modal
            // dialog, takes over the input.
            if (!view->enabled && m_systemMenu)
                m_systemMenu->Close();
            break;
        default:
            break;
        }
        redraw();
        return;
    }
    Control* control = ControlOf(changed);
    if (control == nullptr)
        return;
    Fl_Widget& widget = control->Widget();
    switch (change) {
    case window::Change::Visible:
        view->visible ? widget.show() : widget.hide();
        break;
    case window::Change::Enabled:
        view->enabled ? widget.activate() : widget.deactivate();
        break;
    case window::Change::Focus:
        // FLTK maps a window that is given the focus: before the services show it, the focus
        // waits for ShowFromServices.
        if (view->focused && shown() && Fl::focus() != &widget)
            Fl::focus(&widget);
        break;
    default:
        break;
    }
    // Runs after the common handling, so the control sees its widget already shown, enabled or
    // focused; it repaints only when it reports a need.
    if (control->Refresh(*view, change))
        widget.redraw();
}

void TopLevelWindow::PaintIcon(int, int, HICON) {}

// A cursor can be set only on a window that exists on the display. ShowFromServices calls this
// again, so a change made while hidden is not lost.
void TopLevelWindow::ApplyWaitCursor()
{
    if (shown())
        cursor(m_context.waitCursor ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
}

void TopLevelWindow::ShowFromServices(bool visible)
{
    if (!visible) {
        // While the flag is set MappedByDesktop does nothing, so hiding on the services' order is
        // not reported to them as minimising.
        m_hidingForServices = true;
        hide();
        m_hidingForServices = false;
        return;
    }
    if (!m_placed)
        PlaceBeforeFirstShow();
    // Must come first: the hints and the cursor are skipped on a window that is not shown, and a
    // focus change that Update put off is caught up at the end.
    show();
    ApplyTitleBarHints();
    ApplyIcons();
    ApplyWaitCursor();
    FocusServicesFocus();
}

// Centres the window on its shown owner, or else on the screen. A 300 x 200 box over an 800 x 600
// owner at (100, 50) goes to (350, 250). Negative results become 0, so the top left corner stays
// reachable. It runs once, so a window hidden and shown again is not moved back.
void TopLevelWindow::PlaceBeforeFirstShow()
{
    m_placed = true;
    auto view = window::Describe(m_handle);
    int areaX = 0, areaY = 0, areaW = Fl::w(), areaH = Fl::h();
    if (view && view->owner != nullptr) {
        if (TopLevelWindow* owner = m_context.find(view->owner); owner != nullptr && owner->shown()) {
            areaX = owner->x();
            areaY = owner->y();
            areaW = owner->w();
            areaH = owner->h();
        }
    }
    position(std::max(0, areaX + (areaW - w()) / 2), std::max(0, areaY + (areaH - h()) / 2));
}

void TopLevelWindow::ApplyIcons()
{
    auto view = window::Describe(m_handle);
    if (!view)
        return;
    std::vector<Fl_RGB_Image*> images = m_context.images.IconImages(view->bigIcon);
    // The same handle for both sizes would put each image in the list twice.
    if (view->smallIcon != view->bigIcon) {
        for (Fl_RGB_Image* image : m_context.images.IconImages(view->smallIcon))
            images.push_back(image);
    }
    if (images.empty())
        return;
    std::vector<const Fl_RGB_Image*> list(images.begin(), images.end());
    icons(list.data(), static_cast<int>(list.size()));
}

void TopLevelWindow::ApplyTitleBarHints()
{
    auto view = window::Describe(m_handle);
    if (!view || !shown())
        return;
    MotifHints hints = MotifHintsOf(view->style);
    // Xlib takes property data of format 32 as an array of long, even where long has 64 bits, so
    // the hints cannot be passed as 32-bit integers.
    long words[5] = {static_cast<long>(hints.flags), static_cast<long>(hints.functions),
                     static_cast<long>(hints.decorations), hints.inputMode, static_cast<long>(hints.status)};
    Atom property = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, fl_xid(this), property, property, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(words), 5);
}

// Tells the services about minimising and restoring done by the desktop. An unmapping the services
// asked for, or one of a window not shown, is left out.
void TopLevelWindow::MappedByDesktop(bool mapped)
{
    if (m_hidingForServices || !shown())
        return;
    window::SetIconic(m_handle, !mapped);
}

bool TopLevelWindow::InputEnabled() const { return window::IsInputEnabled(m_handle); }

// Calling show() on a window already shown raises it. The recursion follows the owners: if this
// window owns a dialog that owns a message box, the dialog is raised first and the box ends on
// top.
void TopLevelWindow::RaiseModalAbove()
{
    for (HWND top : window::TopLevelWindows()) {
        auto view = window::Describe(top);
        if (view && view->owner == m_handle && view->visible) {
            if (TopLevelWindow* box = m_context.find(top); box != nullptr && box->shown()) {
                box->show();
                box->RaiseModalAbove();
            }
        }
    }
}

// Brings FLTK's focus in line with the services' focus, which decides. Nothing happens when that
// focus is no control of this window, and the comparison avoids giving a widget the focus it
// already has.
void TopLevelWindow::FocusServicesFocus()
{
    HWND focus = ::GetFocus();
    if (Control* control = ControlOf(focus); control != nullptr && Fl::focus() != &control->Widget())
        Fl::focus(&control->Widget());
}

// Hidden controls do not count, and the right and bottom edges lie outside: a widget at x 10 with
// width 50 covers 10 to 59.
bool TopLevelWindow::PointOnControl(int x, int y) const
{
    for (const auto& [handle, control] : m_controls) {
        Fl_Widget& widget = control->Widget();
        if (widget.visible() && x >= widget.x() && x < widget.x() + widget.w() && y >= widget.y() && y < widget.y() + widget.h())
            return true;
    }
    return false;
}

void TopLevelWindow::OpenSystemMenu(int screenX, int screenY)
{
    auto view = window::Describe(m_handle);
    if (!view || !view->hasSystemMenu || view->systemMenu.empty())
        return;
    std::vector<PopupItem> items;
    // Holds one id per row, separators included, so the index the list reports fits without
    // conversion. It is refilled at each opening, while the list and its callback are made once
    // and read the ids only when an item is chosen.
    m_systemMenuIds.clear();
    for (const window::MenuItem& item : view->systemMenu) {
        bool separator = item.flags == MF_SEPARATOR;
        items.push_back(PopupItem{item.text, separator});
        m_systemMenuIds.push_back(item.id);
    }
    if (!m_systemMenu) {
        m_systemMenu = std::make_unique<PopupList>(
            [this](int index) { window::ChooseSystemMenuItem(m_handle, m_systemMenuIds[static_cast<std::size_t>(index)]); },
            nullptr);
    }
    int rows = static_cast<int>(items.size());
    // Width 0 lets the texts decide the width, and -1 opens the list with nothing marked.
    m_systemMenu->Open(screenX, screenY, 0, rows, std::move(items), -1);
}

bool TopLevelWindow::HandleKey(const KeyAction& action)
{
    switch (action.meaning) {
    case KeyMeaning::CloseWindow:
        window::CloseWindow(m_handle);
        return true;
    case KeyMeaning::SystemMenu:
        OpenSystemMenu(x_root(), y_root());
        return true;
    case KeyMeaning::KeyDown: {
        HWND focus = ::GetFocus();
        // The services' focus may be in another window. The key then goes to this window itself,
        // so a key pressed here never reaches a control elsewhere.
        HWND target = focus != nullptr && (focus == m_handle || ControlOf(focus) != nullptr) ? focus : m_handle;
        window::PressKey(target, action.virtualKey);
        return true;
    }
    case KeyMeaning::Ignored:
        return false;
    }
    return false;
}

void TopLevelWindow::OnCloseBox() { window::CloseWindow(m_handle); }

void TopLevelWindow::OnWindowCallback(Fl_Widget* widget, void*)
{
    // FLTK calls this for the close button and, when no one took it, for Escape; Escape is a key
    // of the dialog and already went out as WM_KEYDOWN.
    if ((Fl::event() == FL_SHORTCUT || Fl::event() == FL_KEYBOARD) && Fl::event_key() == FL_Escape)
        return;
    static_cast<TopLevelWindow*>(widget)->OnCloseBox();
}

// Checks for disabled input before anything else, then takes what the services decide (system
// menu, keys, focus) and leaves the rest to FLTK.
int TopLevelWindow::handle(int event)
{
    if (IsInputEvent(event) && !InputEnabled()) {
        // A click on a disabled window brings forward the dialog that blocks it. Returning 1 marks
        // the event as used, so FLTK offers it to no one else.
        if (event == FL_PUSH)
            RaiseModalAbove();
        return 1;
    }
    switch (event) {
    case FL_PUSH:
        // Only bare window area opens the system menu; a right click on a control goes on to that
        // control.
        if (Fl::event_button() == FL_RIGHT_MOUSE && !PointOnControl(Fl::event_x(), Fl::event_y())) {
            OpenSystemMenu(Fl::event_x_root(), Fl::event_y_root());
            return 1;
        }
        break;
    case FL_KEYBOARD:
        // Reached when the widget with the focus did not take the key. FLTK's own navigation
        // (Tab, arrows) stays out: the services move the focus.
        return HandleKey(KeyActionOf(Fl::event_key(), Fl::event_state())) ? 1 : 0;
    case FL_FOCUS: {
        int result = Fl_Double_Window::handle(event);
        // The base class may focus a child of its own choice, so the services' focus is set after
        // it.
        FocusServicesFocus();
        return result;
    }
    case FL_SHOW: {
        int result = Fl_Double_Window::handle(event);
        // Mapped: draw now. FLTK otherwise waits for an Expose, and after another top-level
        // window of the process has gone, that Expose was seen not to come on Xvfb.
        if (Fl_X* x = Fl_X::i(this); x != nullptr && x->wait_for_expose) {
            // FLTK's flush passes over windows with this flag set, so redraw() alone would paint
            // nothing yet.
            x->wait_for_expose = 0;
            redraw();
        }
        return result;
    }
    default:
        break;
    }
    return Fl_Double_Window::handle(event);
}

} // namespace fltk_ui
