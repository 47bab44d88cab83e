#pragma once
// The renderer: the part behind the window services that shows windows and takes the user's input.
//
// The window services own the state of every window and control (texts, enabled and visible flags,
// combo items and selection, progress, pictures, icons, system menu) and tell the renderer after
// each change; the renderer reads what it needs through window_view.h and draws it. What the user
// does, the renderer hands back through user_input.h, which turns it into window messages in the
// UI thread's queue. The renderer never changes window state by itself and never dispatches.
//
// The message loop drives the renderer: PeekMessageA and GetMessage call ProcessPendingInput on
// every look at the queue, and GetMessage calls WaitForInput when nothing is waiting. PostMessageA
// from any thread calls Wake. Message boxes and file dialogs are windows like any other, shown and
// answered through this interface, so every nested loop keeps dispatching posted messages and timers.
//
// One renderer serves the process; install it with SetRenderer before the first window is created.
// Not for drawing inside the updater: the updater draws only through the window services.

#include "window/user_types.h"

#include <chrono>
#include <optional>
#include <string>

namespace window {

// What a renderer of the tests throws from ProcessPendingInput or WaitForInput to end the whole run
// (a missed deadline, a box its user cannot answer). It is no std::exception, so no handler of the
// code under test takes it; the test's own runner does.
struct RunAborted {
    std::string reason;
};

// What changed about a window.
enum class Change {
    Text,
    Enabled,
    Visible,
    Items,       // combo items inserted or their data changed
    Selection,   // combo selection
    Progress,    // progress range or position
    Image,       // bitmap or icon of a static
    Icons,       // WM_SETICON on a top-level window
    Iconic,      // minimised or restored
    Size,        // client size of a top-level window
    Focus,       // the window gained or lost the focus
    SystemMenu,  // an item was appended
};

// Pixels per four horizontal and per eight vertical dialog units (the dialog font's base units).
struct BaseUnits {
    int x = 6;
    int y = 13;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // UI thread, while a window is built from a template: the size of the dialog font's base units,
    // which turn the template's dialog units into the pixels of WindowView::pixels.
    virtual BaseUnits DialogBaseUnits() const = 0;

    // UI thread. A top-level window and all its children now exist (the window is not yet visible;
    // a Visible change follows). Called for dialogs, message boxes and file dialogs.
    virtual void WindowCreated(HWND topLevel) = 0;
    // UI thread. Something of a window, top-level or child, changed. Texts, pictures and progress
    // positions are reported on every set, also when the new value equals the old one.
    virtual void WindowChanged(HWND window, Change change) = 0;
    // UI thread. A top-level window is about to go, with its children; its handles stay readable
    // until this call returns and name nothing afterwards.
    virtual void WindowDestroyed(HWND topLevel) = 0;
    // UI thread, between BeginPaint and EndPaint of a window: draw an icon at client position (x, y).
    virtual void DrawIcon(HWND window, int x, int y, HICON icon) = 0;
    // UI thread. The wait cursor is shown from true to false.
    virtual void WaitCursorChanged(bool shown) = 0;

    // UI thread, from every PeekMessageA and GetMessage: hand the user's pending actions to
    // user_input.h. Never blocks and never dispatches. May throw RunAborted to end the whole run (the
    // tests' renderers do when a test misses a deadline); the window services stay consistent when it does.
    virtual void ProcessPendingInput() = 0;
    // UI thread, from GetMessage when no message waits: block until Wake is called, the user acts,
    // or the time-out passes (nullopt: no time-out, the next timer is too far or there is none).
    // Returning early is harmless; the loop looks again. May throw like ProcessPendingInput.
    virtual void WaitForInput(std::optional<std::chrono::milliseconds> timeout) = 0;
    // Any thread, also while the UI thread is between two looks: a message was posted. A Wake that
    // comes before WaitForInput makes that WaitForInput return at once. Must not block.
    virtual void Wake() = 0;
};

// Installs the renderer of the process (null: the built-in one that shows nothing and waits for
// posted messages and timers only). Returns the one installed before. UI thread, with no window open.
Renderer* SetRenderer(Renderer* renderer);

} // namespace window
