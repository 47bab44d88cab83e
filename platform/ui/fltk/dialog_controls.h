#pragma once
// The controls of a dialog (and the buttons of a message box) as FLTK widgets bound to their
// window handles: each shows what the services hold and hands the user's clicks and picks back
// through user_input.h. UI thread only.

#include "ui/fltk/control.h"
#include "ui/fltk/renderer_context.h"

namespace fltk_ui {

// Makes the widget for a control inside the FLTK group being built (FLTK owns it) at the place
// its template gives, or at `place` when one is given (message box buttons). Never null.
Control* MakeControl(HWND handle, const window::WindowView& view, RendererContext& context, const RECT* place = nullptr);

} // namespace fltk_ui
