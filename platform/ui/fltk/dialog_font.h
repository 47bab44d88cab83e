#pragma once
// The font that stands in for the templates' dialog font, and the base units it gives. The numbers
// are computed here from measurements, so that the choice can be tested without a display.

#include "window/renderer.h"

#include <functional>

namespace fltk_ui {

// What the renderer measures of one font size.
struct FontMetrics {
    int alphabetWidth = 0;  // width of "A".."Z" followed by "a".."z"
    int height = 0;         // line height
};

// The base units of a dialog font, computed as the platform does: the average character width is
// (alphabet width / 26 + 1) / 2 with integer division, the height is the line height.
window::BaseUnits BaseUnitsOf(FontMetrics metrics);

// The pixel size of the dialog font: the largest size in [smallest, largest] whose base units fit
// within `target` in both directions (the templates were laid out for about 6 x 13), or `smallest`
// when none does.
int ChooseDialogFontSize(const std::function<FontMetrics(int size)>& measure, int smallest, int largest,
                         window::BaseUnits target);

} // namespace fltk_ui
