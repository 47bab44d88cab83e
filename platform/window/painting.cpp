/*
 * Hands out paint contexts and passes icon drawing on to the renderer. BeginPaint records a
 * context for the window, DrawIcon finds the window through it, and EndPaint releases it by the
 * hdc in the same PAINTSTRUCT.
 */
#include "window/painting.h"

#include "window/message_ids.h"
#include "window/window_functions.h"
#include "window/window_object.h"

#include <list>

namespace window {
struct PaintContext {
    HWND window;
};
} // namespace window

namespace {

constexpr int StandardIconSize = 32;

// Contexts of the paints under way on this thread; EndPaint releases each.
thread_local std::list<window::PaintContext> t_paints;

} // namespace

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    window::Window* window = window::registry::Find(handle);
    if (window == nullptr || paint == nullptr)
        return nullptr;
    // The paint flag is kept on the top-level window, so painting a child clears it for the whole
    // tree.
    if (window::Window* top = window::registry::Find(window::TopLevelOf(handle)))
        top->needsPaint = false;
    // The hdc is the address of this list element; a list keeps it valid while other paints begin
    // and end.
    t_paints.push_back(window::PaintContext{handle});
    paint->hdc = &t_paints.back();
    paint->fErase = TRUE;
    GetClientRect(handle, &paint->rcPaint);
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (paint == nullptr)
        return FALSE;
    // Matched by address, so an hdc that is not in this thread's list removes nothing.
    t_paints.remove_if([&](const window::PaintContext& context) { return &context == paint->hdc; });
    return TRUE;
}

BOOL DrawIcon(HDC context, int x, int y, HICON icon)
{
    if (context == nullptr || icon == nullptr || window::registry::Find(context->window) == nullptr)
        return FALSE;
    window::registry::CurrentRenderer().DrawIcon(context->window, x, y, icon);
    return TRUE;
}

int GetSystemMetrics(int index)
{
    if (index == SM_CXICON || index == SM_CYICON)
        return StandardIconSize;
    return 0;
}
