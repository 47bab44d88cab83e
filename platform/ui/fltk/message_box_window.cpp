/*
 * Builds a message box whose size follows from its text and number of buttons, and turns keys into
 * button clicks or a close request. The constructor measures the text, lays everything out,
 * resizes the window and then creates the widgets at the computed places. Clicks and closing go to
 * the services, which hold the buttons as child windows.
 */
#include "ui/fltk/message_box_window.h"

#include "ui/fltk/dialog_controls.h"
#include "ui/fltk/message_box_layout.h"
#include "ui/fltk/static_controls.h"
#include "window/message_ids.h"
#include "window/user_input.h"
#include "window/window_functions.h"

#include <FL/fl_draw.H>

namespace fltk_ui {

namespace {

// fl_measure takes width as the wrapping limit and overwrites it with the width really used, so a
// short text gives a narrow box.
MessageBoxLayout LayoutFor(const window::WindowView& view, std::size_t buttons, RendererContext& context)
{
    fl_font(FL_HELVETICA, context.fontSize);
    int width = MaxMessageTextWidth(context.units);
    int height = 0;
    fl_measure(view.text.c_str(), width, height, 0);
    // The text static keeps a pixel free on each side.
    return LayoutMessageBox(width + 2, height, static_cast<int>(buttons), context.units);
}

} // namespace

MessageBoxWindow::MessageBoxWindow(HWND handle, const window::WindowView& view, RendererContext& context)
    : TopLevelWindow(handle, view, 1, 1, context)
{
    copy_label(view.caption.c_str());
    std::vector<HWND> buttons = window::Children(handle);
    MessageBoxLayout layout = LayoutFor(view, buttons.size(), context);
    size(layout.width, layout.height);
    // Equal minimum and maximum keep the user from resizing the box, whose layout is computed only
    // once.
    size_range(layout.width, layout.height, layout.width, layout.height);

    // Widgets constructed between begin and end become children of this window, which then owns
    // them.
    begin();
    auto* text = new TextStatic(layout.text.left, layout.text.top, layout.text.right - layout.text.left,
                                layout.text.bottom - layout.text.top, Frame::Plain, FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP,
                                false);
    text->SetText(view.text);
    std::vector<std::pair<HWND, Control*>> made;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // A button that can no longer be described is left out; the others keep their places,
        // since the index follows the handle list.
        if (auto buttonView = window::Describe(buttons[i]))
            made.emplace_back(buttons[i], MakeControl(buttons[i], *buttonView, context, &layout.buttons[i]));
    }
    end();
    for (auto [button, control] : made)
        AddControl(button, control);
}

bool MessageBoxWindow::HandleKey(const KeyAction& action)
{
    if (action.meaning != KeyMeaning::KeyDown)
        return TopLevelWindow::HandleKey(action);
    switch (action.virtualKey) {
    case VK_RETURN:
        // Return does nothing when the focus is outside this box's controls, but the key still
        // counts as handled.
        if (HWND focus = ::GetFocus(); ControlOf(focus) != nullptr)
            window::ClickButton(focus);
        return true;
    case VK_ESCAPE:
        window::CloseWindow(Handle());
        return true;
    default:
        return true;
    }
}

} // namespace fltk_ui
