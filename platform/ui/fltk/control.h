#pragma once
// A control of the window services shown by an FLTK widget. The widget belongs to its FLTK window
// (which deletes it); the renderer reaches it through this interface. UI thread only.

#include "window/renderer.h"
#include "window/window_view.h"

class Fl_Widget;

namespace fltk_ui {

class Control {
public:
    virtual ~Control() = default;
    virtual Fl_Widget& Widget() = 0;
    // The services changed the control: bring the widget up to `view`. Visibility, enabling and
    // focus are applied by the window for every kind; a control refreshes what is its own. True
    // when the widget must be drawn again, false when nothing it shows has changed.
    virtual bool Refresh(const window::WindowView& view, window::Change change) = 0;
};

} // namespace fltk_ui
