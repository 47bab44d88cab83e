/*
 * Turns a window style into the words of the Motif hints. Each style gets moving and a border, a
 * caption adds the title, and the buttons depend on both caption and system menu; inputMode and
 * status stay 0 and are not announced in flags.
 */
#include "ui/fltk/window_hints.h"

#include "window/style_flags.h"

namespace fltk_ui {

MotifHints MotifHintsOf(DWORD style)
{
    using namespace motif;
    MotifHints hints;
    hints.flags = HintFunctions | HintDecorations;
    hints.functions = FunctionMove;
    hints.decorations = DecorBorder;
    // WS_CAPTION consists of two bits, one of which is WS_BORDER, so a plain test for non-zero
    // would take a bordered window for a captioned one.
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (caption)
        hints.decorations |= DecorTitle;
    if (caption && (style & WS_SYSMENU) != 0) {
        hints.functions |= FunctionClose;
        hints.decorations |= DecorMenu;
        // Without a caption the style's box bits mean something else (WS_GROUP, WS_TABSTOP).
        if ((style & WS_MINIMIZEBOX) != 0) {
            // Caption, system menu and minimise box together give functions 4 + 32 + 8 = 44 and
            // decorations 2 + 8 + 16 + 32 = 58.
            hints.functions |= FunctionMinimize;
            hints.decorations |= DecorMinimize;
        }
        if ((style & WS_MAXIMIZEBOX) != 0) {
            hints.functions |= FunctionMaximize;
            hints.decorations |= DecorMaximize;
        }
    }
    return hints;
}

} // namespace fltk_ui
