#pragma once
// What the title bar of a top-level window offers, told to the X window manager through the Motif
// hints that window managers read. Pure; no display needed.

#include "kernel/win_types.h"

namespace fltk_ui {

// The five words of the _MOTIF_WM_HINTS property.
struct MotifHints {
    unsigned long flags = 0;
    unsigned long functions = 0;
    unsigned long decorations = 0;
    long inputMode = 0;
    unsigned long status = 0;
};

namespace motif {
constexpr unsigned long HintFunctions = 1;
constexpr unsigned long HintDecorations = 2;
constexpr unsigned long FunctionResize = 2;
constexpr unsigned long FunctionMove = 4;
constexpr unsigned long FunctionMinimize = 8;
constexpr unsigned long FunctionMaximize = 16;
constexpr unsigned long FunctionClose = 32;
constexpr unsigned long DecorBorder = 2;
constexpr unsigned long DecorResizeHandle = 4;
constexpr unsigned long DecorTitle = 8;
constexpr unsigned long DecorMenu = 16;
constexpr unsigned long DecorMinimize = 32;
constexpr unsigned long DecorMaximize = 64;
} // namespace motif

// A fixed-size window of the given window style: moving always; closing, the window menu,
// minimising and maximising only where the style has the system menu and the boxes.
MotifHints MotifHintsOf(DWORD style);

} // namespace fltk_ui
