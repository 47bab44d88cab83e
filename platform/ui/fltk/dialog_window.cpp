/*
 * Builds the dialog's child widgets from the services' window list and paints an icon over the
 * client area while the window is minimised. The constructor creates the widgets between begin()
 * and end(), then registers each with the base class under its handle.
 */
#include "ui/fltk/dialog_window.h"

#include "ui/fltk/dialog_controls.h"

#include <FL/Fl_RGB_Image.H>

namespace fltk_ui {

DialogWindow::DialogWindow(HWND handle, const window::WindowView& view, RendererContext& context)
    : TopLevelWindow(handle, view, view.pixels.right - view.pixels.left, view.pixels.bottom - view.pixels.top, context)
{
    begin();
    std::vector<std::pair<HWND, Control*>> made;
    for (HWND child : window::Children(handle)) {
        // A child that cannot be described gets no widget.
        if (auto childView = window::Describe(child))
            made.emplace_back(child, MakeControl(child, *childView, context));
    }
    end();
    for (auto [child, control] : made)
        AddControl(child, control);
}

void DialogWindow::PaintIcon(int x, int y, HICON icon)
{
    m_paintedIcon = icon;
    m_iconX = x;
    m_iconY = y;
    redraw();
}

void DialogWindow::draw()
{
    TopLevelWindow::draw();
    // Asked afresh at each draw, since the view given to the constructor is an old snapshot by
    // now.
    auto view = window::Describe(Handle());
    if (view && view->iconic && m_paintedIcon != nullptr) {
        if (Fl_RGB_Image* image = Context().images.IconAt(m_paintedIcon, 32))
            image->draw(m_iconX, m_iconY);
    }
}

} // namespace fltk_ui
