/*
 * Selects font and colour and draws one text into a rectangle, restoring FLTK's global
 * fl_draw_shortcut afterwards so that the '&' setting does not carry over to other widgets.
 */
#include "ui/fltk/text_drawing.h"

#include <FL/fl_draw.H>

namespace fltk_ui {

void DrawControlText(const std::string& text, int x, int y, int w, int h, Fl_Align align, bool prefixes,
                     bool active, Fl_Font font, Fl_Fontsize size)
{
    fl_font(font, size);
    fl_color(active ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    char previous = fl_draw_shortcut;
    fl_draw_shortcut = prefixes ? 1 : 0;
    fl_draw(text.c_str(), x, y, w, h, align, nullptr, 0);
    fl_draw_shortcut = previous;
}

} // namespace fltk_ui
