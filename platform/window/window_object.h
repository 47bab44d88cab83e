#pragma once
// Internal to the window services: the state of one window and the registry that owns every window.
// Only the window's own thread reads or writes a Window; other threads reach a window only through
// the registry's handle lookups (posting).

#include "window/message_queue.h"
#include "window/renderer.h"
#include "window/window_view.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace window {

struct Menu {
    HWND owner = nullptr;
    std::vector<MenuItem> items;
};

struct Window {
    WindowView view;
    WNDPROC proc = nullptr;
    // The queue of the thread that created the window; posted messages go there.
    std::shared_ptr<MessageQueue> queue;
    std::vector<HWND> children;
    Menu systemMenu;
    bool needsPaint = false;
    // Modal boxes and file dialogs: set when the user has answered.
    std::optional<int> boxResult;
    std::optional<std::optional<std::string>> fileAnswer;
};

namespace registry {

// Takes ownership and hands out a new handle.
HWND Add(std::unique_ptr<Window> window);
// The window, or null. Only on the window's own thread may the result be used.
Window* Find(HWND handle);
// The queue of the window's thread, or null when the handle names no window. Any thread.
std::shared_ptr<MessageQueue> QueueOf(HWND handle);
// Forgets the window; its handle names nothing from now on.
void Remove(HWND handle);
// Top-level windows created on the calling thread, oldest first.
std::vector<HWND> TopLevelOfThisThread();

// The installed renderer (or the built-in one). UI thread.
Renderer& CurrentRenderer();
// Wakes the renderer from any thread, safely against a renderer being replaced at the same time.
void WakeRenderer();

} // namespace registry

// Tells the renderer about a change, if the window exists.
void Notify(HWND window, Change change);
// The top-level window that holds `window` (itself when it is top-level).
HWND TopLevelOf(HWND window);

} // namespace window
