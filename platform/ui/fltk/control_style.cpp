/*
 * Derives the look of a control's FLTK widget from its snapshot. Kind and style bits choose the
 * widget, alignment and frame, and the frame's thickness enlarges the rectangle of a picture
 * static. The closed height of a combo box goes back into the row count of its open list. No state
 * is kept between calls.
 */
#include "ui/fltk/control_style.h"

#include "window/style_flags.h"

#include <algorithm>

namespace fltk_ui {

WidgetKind WidgetKindOf(const window::WindowView& control)
{
    switch (control.kind) {
    case window::WindowKind::Button:
        return (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? WidgetKind::DefaultPushButton : WidgetKind::PushButton;
    case window::WindowKind::ComboBox:
        return WidgetKind::DropDownList;
    case window::WindowKind::ProgressBar:
        return WidgetKind::ProgressBar;
    case window::WindowKind::Edit:
        return WidgetKind::Edit;
    case window::WindowKind::Static:
        switch (control.style & SS_TYPEMASK) {
        case SS_BITMAP:
            return WidgetKind::PictureStatic;
        case SS_ICON:
            return WidgetKind::IconStatic;
        default:
            return WidgetKind::TextStatic;
        }
    default:
        // Top-level kinds never stand in a dialog; show them as text rather than fail.
        return WidgetKind::TextStatic;
    }
}

Fl_Align TextAlignOf(DWORD style, int height, int lineHeight)
{
    Fl_Align horizontal = (style & SS_TYPEMASK) == SS_CENTER ? Fl_Align(0) : FL_ALIGN_LEFT;
    // At a line height of 13, a static 25 pixels high stays on one line and one of 26 wraps.
    Fl_Align wrap = height >= 2 * lineHeight ? FL_ALIGN_WRAP : Fl_Align(0);
    return horizontal | FL_ALIGN_TOP | FL_ALIGN_INSIDE | wrap;
}

bool UsesPrefixes(const window::WindowView& control)
{
    if (control.kind == window::WindowKind::Static)
        return (control.style & SS_NOPREFIX) == 0;
    return control.kind == window::WindowKind::Button;
}

Frame FrameOf(const window::WindowView& control)
{
    // Tested first, so a control that also has a border or a static edge gets the modal frame.
    if ((control.exStyle & WS_EX_DLGMODALFRAME) != 0)
        return Frame::ModalFrame;
    if ((control.exStyle & WS_EX_STATICEDGE) != 0 || (control.style & WS_BORDER) != 0)
        return Frame::Sunken;
    return Frame::Plain;
}

int FrameThickness(Frame frame)
{
    switch (frame) {
    case Frame::Sunken:
        return 1;
    case Frame::ModalFrame:
        return 3;
    default:
        return 0;
    }
}

RECT PictureRect(const window::WindowView& control, int bitmapWidth, int bitmapHeight)
{
    if (bitmapWidth <= 0 || bitmapHeight <= 0)
        return control.pixels;
    int frame = FrameThickness(FrameOf(control));
    // The frame counts on both sides: a 100 x 50 bitmap gives 102 x 52 in a sunken frame and 106 x
    // 56 in a modal one.
    return RECT{control.pixels.left, control.pixels.top, control.pixels.left + bitmapWidth + 2 * frame,
                control.pixels.top + bitmapHeight + 2 * frame};
}

RECT IconRect(const window::WindowView& control, int iconSize)
{
    return RECT{control.pixels.left, control.pixels.top, control.pixels.left + iconSize, control.pixels.top + iconSize};
}

int ClosedComboHeight(window::BaseUnits units) { return units.y + 8; }

int OpenListRows(int itemCount, int templateHeight, int closedHeight, int rowHeight)
{
    // Template height 101, closed height 21 and rows of 16 leave 80 / 16 = 5 rows: ten items show
    // 5, two show 2, none still 1.
    int fitting = rowHeight > 0 ? (templateHeight - closedHeight) / rowHeight : 1;
    return std::max(1, std::min(itemCount, fitting));
}

} // namespace fltk_ui
