/*
 * Draws a button through the shared text routine and calls a stored function when it is pressed.
 * The mouse goes through Fl_Button and Space through handle; both end in FLTK's callback, where
 * OnCallback passes the press on to m_pressed.
 */
#include "ui/fltk/push_button.h"

#include "ui/fltk/text_drawing.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace fltk_ui {

PushButton::PushButton(int x, int y, int w, int h, std::function<void()> pressed)
    : Fl_Button(x, y, w, h), m_pressed(std::move(pressed))
{
    callback(&PushButton::OnCallback);
    // A press that is dragged off the button and released there calls nothing.
    when(FL_WHEN_RELEASE);
}

void PushButton::SetText(const std::string& text)
{
    m_text = text;
    // The label only serves FLTK's '&' shortcut test; drawing is our own.
    copy_label(text.c_str());
    redraw();
}

void PushButton::SetDefault(bool isDefault)
{
    m_default = isDefault;
    redraw();
}

int PushButton::handle(int event)
{
    switch (event) {
    // Answering 0 makes take_focus() fail, so a click cannot pull the focus here; the redraw adds
    // or removes the focus box.
    case FL_FOCUS:
    case FL_UNFOCUS:
        redraw();
        return 0;
    case FL_KEYBOARD:
        // Space with Alt or Ctrl is left unhandled, like the other keys, so the window can still
        // take it.
        if (Fl::focus() == this && Fl::event_key() == ' ' && (Fl::event_state() & (FL_ALT | FL_CTRL)) == 0) {
            do_callback();
            return 1;
        }
        return 0;
    default:
        return Fl_Button::handle(event);
    }
}

void PushButton::draw()
{
    Fl_Boxtype face = value() ? (down_box() ? down_box() : fl_down(box())) : box();
    draw_box(face, color());
    if (m_default)
        fl_draw_box(FL_BORDER_FRAME, x(), y(), w(), h(), FL_DARK3);
    DrawControlText(m_text, x() + 2, y() + 1, w() - 4, h() - 2, FL_ALIGN_CENTER | FL_ALIGN_INSIDE, true, active_r(),
                    labelfont(), labelsize());
    if (Fl::focus() == this)
        draw_focus(face, x() + 1, y() + 1, w() - 2, h() - 2);
}

void PushButton::OnCallback(Fl_Widget* widget, void*)
{
    auto* button = static_cast<PushButton*>(widget);
    if (button->m_pressed)
        button->m_pressed();
}

} // namespace fltk_ui
