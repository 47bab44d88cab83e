/*
 * Converts font measurements to base units and searches the sizes from large to small for the
 * first that fits the target.
 */
#include "ui/fltk/dialog_font.h"

namespace fltk_ui {

window::BaseUnits BaseUnitsOf(FontMetrics metrics)
{
    // An alphabet 312 pixels wide gives 312 / 26 = 12, then (12 + 1) / 2 = 6.
    return window::BaseUnits{(metrics.alphabetWidth / 26 + 1) / 2, metrics.height};
}

int ChooseDialogFontSize(const std::function<FontMetrics(int size)>& measure, int smallest, int largest,
                         window::BaseUnits target)
{
    // The smallest size is never measured; it is the answer when all larger ones fail.
    for (int size = largest; size > smallest; --size) {
        window::BaseUnits units = BaseUnitsOf(measure(size));
        if (units.x <= target.x && units.y <= target.y)
            return size;
    }
    return smallest;
}

} // namespace fltk_ui
