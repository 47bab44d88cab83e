/*
 * Counts nested requests per thread and tells the renderer only when the count leaves or returns
 * to zero.
 */
#include "window/cursor.h"

#include "window/window_object.h"

namespace window {

namespace {
thread_local int t_waitCursorCount = 0;
}

void BeginWaitCursor()
{
    if (t_waitCursorCount++ == 0)
        registry::CurrentRenderer().WaitCursorChanged(true);
}

void EndWaitCursor()
{
    // A negative count would keep the next BeginWaitCursor from showing the cursor.
    if (t_waitCursorCount == 0)
        return;
    if (--t_waitCursorCount == 0)
        registry::CurrentRenderer().WaitCursorChanged(false);
}

bool IsWaitCursorShown() { return t_waitCursorCount > 0; }

} // namespace window
