#pragma once
// A window built from a dialog template: its controls at their template places, in tab order.
// UI thread only.

#include "ui/fltk/top_level_window.h"

namespace fltk_ui {

class DialogWindow final : public TopLevelWindow {
public:
    DialogWindow(HWND handle, const window::WindowView& view, RendererContext& context);

    // Remembered and drawn at the centre of the client area while the window is minimised.
    void PaintIcon(int x, int y, HICON icon) override;

protected:
    void draw() override;

private:
    HICON m_paintedIcon = nullptr;
    int m_iconX = 0;
    int m_iconY = 0;
};

} // namespace fltk_ui
