#pragma once
// How a control of the window services looks as an FLTK widget: which widget, its text alignment,
// its frame and the sizes that the platform gives some controls regardless of their template
// rectangle. Pure computations on a window's snapshot; no display needed.

#include "window/renderer.h"
#include "window/window_view.h"

#include <FL/Enumerations.H>

namespace fltk_ui {

enum class WidgetKind {
    PushButton,
    DefaultPushButton,  // drawn with the heavier frame; Enter is still the dialog's business
    DropDownList,
    ProgressBar,
    TextStatic,
    PictureStatic,  // SS_BITMAP
    IconStatic,     // SS_ICON
    Edit,
};

WidgetKind WidgetKindOf(const window::WindowView& control);

// Alignment of a text static's text: left or centred at the top, line breaks kept. Words wrap only
// in a static at least two lines high: a one-line label stays whole on its line even where this
// font runs wider than the one the template was laid out for.
Fl_Align TextAlignOf(DWORD style, int height, int lineHeight);
// Whether '&' marks the next character as a mnemonic (underlined) rather than standing for itself.
bool UsesPrefixes(const window::WindowView& control);

enum class Frame {
    Plain,
    Sunken,      // WS_EX_STATICEDGE and WS_BORDER: one pixel
    ModalFrame,  // WS_EX_DLGMODALFRAME: a raised frame three pixels wide
};
Frame FrameOf(const window::WindowView& control);
int FrameThickness(Frame frame);

// A picture static takes the size of its bitmap plus its frame, at the top-left of its rectangle.
// Without a bitmap it keeps its template rectangle.
RECT PictureRect(const window::WindowView& control, int bitmapWidth, int bitmapHeight);
// An icon static shows its icon at the standard icon size, at the top-left of its rectangle.
RECT IconRect(const window::WindowView& control, int iconSize);

// A drop-down list's template height is that of its open list; closed, it is one line high.
int ClosedComboHeight(window::BaseUnits units);
// Rows the open list shows: every item when they fit in the space the template leaves below the
// closed box, at least one.
int OpenListRows(int itemCount, int templateHeight, int closedHeight, int rowHeight);

} // namespace fltk_ui
