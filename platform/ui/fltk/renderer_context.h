#pragma once
// What the renderer's windows share: the dialog font, the decoded images, the wait cursor and a way
// to find each other by handle. Owned by the renderer; UI thread only.

#include "ui/fltk/image_cache.h"
#include "window/renderer.h"

#include <functional>

namespace fltk_ui {

class TopLevelWindow;

struct RendererContext {
    window::BaseUnits units;
    int fontSize = 11;
    ImageCache images;
    bool waitCursor = false;
    // The FLTK window of a top-level window of the services, or null.
    std::function<TopLevelWindow*(HWND)> find;
};

} // namespace fltk_ui
