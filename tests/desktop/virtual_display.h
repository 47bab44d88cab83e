#pragma once
// The test program's X server: an Xvfb started on first use and ended when the program ends, with
// DISPLAY pointing at it, and the FLTK renderer opened on it once for the whole program.

#include "ui/fltk/fltk_renderer.h"

#include <string>

namespace desktop {

struct Screen {
    fltk_ui::FltkRenderer* renderer = nullptr;  // null when no X server could be started
    std::string failure;                        // why not
};

// UI thread (the test's main thread).
Screen& TheScreen();

} // namespace desktop
