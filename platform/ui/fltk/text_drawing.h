#pragma once
// Drawing a control's text: FLTK's '@' symbols never apply, '&' underlines the next character only
// where the control uses prefixes, and a control the user cannot reach draws its text greyed.
// UI thread, inside an FLTK draw().

#include <FL/Enumerations.H>

#include <string>

namespace fltk_ui {

void DrawControlText(const std::string& text, int x, int y, int w, int h, Fl_Align align, bool prefixes,
                     bool active, Fl_Font font, Fl_Fontsize size);

} // namespace fltk_ui
