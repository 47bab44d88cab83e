/*
 * Computes a message box's size and the rectangles of its text and buttons from the measured text
 * and the font's base units, working in pixels from the top down.
 */
#include "ui/fltk/message_box_layout.h"

#include <algorithm>

namespace fltk_ui {

namespace {

// Integer division drops the fraction: with base units 6 by 13, 50 units across are 75 pixels and
// 14 units down are 22.
int HorizontalPixels(int dialogUnits, window::BaseUnits units) { return dialogUnits * units.x / 4; }
int VerticalPixels(int dialogUnits, window::BaseUnits units) { return dialogUnits * units.y / 8; }

} // namespace

int MaxMessageTextWidth(window::BaseUnits units) { return HorizontalPixels(300, units); }

MessageBoxLayout LayoutMessageBox(int textWidth, int textHeight, int buttonCount, window::BaseUnits units)
{
    int marginX = HorizontalPixels(7, units);
    int marginY = VerticalPixels(7, units);
    int buttonWidth = HorizontalPixels(50, units);
    int buttonHeight = VerticalPixels(14, units);
    int gap = HorizontalPixels(4, units);
    int count = std::max(buttonCount, 0);
    // Two buttons of 75 pixels with a gap of 6 make 156; the inner max keeps the gap count from
    // going negative without buttons.
    int rowWidth = count * buttonWidth + std::max(count - 1, 0) * gap;

    MessageBoxLayout layout;
    layout.width = std::max(textWidth, rowWidth) + 2 * marginX;
    int textTop = marginY;
    layout.text = RECT{marginX, textTop, marginX + std::max(textWidth, rowWidth), textTop + textHeight};
    int buttonTop = layout.text.bottom + marginY;
    int left = (layout.width - rowWidth) / 2;
    for (int i = 0; i < count; ++i) {
        int x = left + i * (buttonWidth + gap);
        layout.buttons.push_back(RECT{x, buttonTop, x + buttonWidth, buttonTop + buttonHeight});
    }
    layout.height = buttonTop + (count > 0 ? buttonHeight : 0) + marginY;
    return layout;
}

} // namespace fltk_ui
