#pragma once
// Where the parts of a message box go: the text at the top, the buttons in a row centred below it.
// Pure; the caller measures the text (wrapped at MaxTextWidth).

#include "window/renderer.h"
#include "window/user_types.h"

#include <vector>

namespace fltk_ui {

struct MessageBoxLayout {
    int width = 0;
    int height = 0;
    RECT text;
    std::vector<RECT> buttons;
};

// The widest the text runs before it wraps.
int MaxMessageTextWidth(window::BaseUnits units);

// `textWidth` and `textHeight` are the measured text; buttons are 50 x 14 dialog units with 4 units
// between them, margins of 7 dialog units all round.
MessageBoxLayout LayoutMessageBox(int textWidth, int textHeight, int buttonCount, window::BaseUnits units);

} // namespace fltk_ui
