#pragma once
// The window of a message box: its text, and its buttons (children of the box in the services) in
// a row below. Enter and Space press the button with the focus, Escape is the close button;
// the services decide what closing means for the box's type. UI thread only.

#include "ui/fltk/top_level_window.h"

namespace fltk_ui {

class MessageBoxWindow final : public TopLevelWindow {
public:
    MessageBoxWindow(HWND handle, const window::WindowView& view, RendererContext& context);

protected:
    bool HandleKey(const KeyAction& action) override;
};

} // namespace fltk_ui
