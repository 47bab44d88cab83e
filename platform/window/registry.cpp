/*
 * Keeps the windows by handle and the renderer in use, both behind one lock. Windows enter through
 * Add, are looked up by handle, and are destroyed by Remove. Find returns a plain pointer used
 * after the lock is released, so it holds good just until the window is removed. Notify and
 * TopLevelOf build on these lookups.
 */
#include "window/idle_renderer.h"
#include "window/window_object.h"

#include <map>
#include <mutex>

namespace window {

namespace {

// One lock over the handle table and the renderer pointer: PostMessageA on another thread looks up
// a window and wakes the renderer under it, so neither can go away in between.
std::mutex g_mutex;
std::map<HWND, std::unique_ptr<Window>> g_windows;
std::uintptr_t g_lastHandle = 0;
IdleRenderer g_idleRenderer;
Renderer* g_renderer = &g_idleRenderer;

} // namespace

namespace registry {

HWND Add(std::unique_ptr<Window> window)
{
    std::lock_guard lock(g_mutex);
    // Counting starts at 1, so no window gets the null handle.
    HWND handle = reinterpret_cast<HWND>(++g_lastHandle);
    window->view.handle = handle;
    g_windows.emplace(handle, std::move(window));
    return handle;
}

Window* Find(HWND handle)
{
    std::lock_guard lock(g_mutex);
    auto found = g_windows.find(handle);
    return found == g_windows.end() ? nullptr : found->second.get();
}

// The shared pointer keeps the queue alive for the caller even when the window is removed right
// after the lock is released.
std::shared_ptr<MessageQueue> QueueOf(HWND handle)
{
    std::lock_guard lock(g_mutex);
    auto found = g_windows.find(handle);
    return found == g_windows.end() ? nullptr : found->second->queue;
}

void Remove(HWND handle)
{
    // Declared outside the locked block so the window is destroyed after the lock is released; the
    // mutex is not recursive, and a destructor that came back to the registry would deadlock.
    std::unique_ptr<Window> removed;
    {
        std::lock_guard lock(g_mutex);
        auto found = g_windows.find(handle);
        if (found == g_windows.end())
            return;
        removed = std::move(found->second);
        g_windows.erase(found);
    }
}

std::vector<HWND> TopLevelOfThisThread()
{
    auto queue = MessageQueue::OfCurrentThread();
    std::lock_guard lock(g_mutex);
    std::vector<HWND> result;
    for (const auto& [handle, window] : g_windows) {
        if (window->view.parent == nullptr && window->queue == queue)
            result.push_back(handle);
    }
    return result;
}

Renderer& CurrentRenderer()
{
    std::lock_guard lock(g_mutex);
    return *g_renderer;
}

void WakeRenderer()
{
    std::lock_guard lock(g_mutex);
    // Called under the lock so SetRenderer cannot swap the renderer meanwhile; a Wake that called
    // back into the registry would deadlock.
    g_renderer->Wake();
}

} // namespace registry

Renderer* SetRenderer(Renderer* renderer)
{
    std::lock_guard lock(g_mutex);
    // The built-in renderer is reported as null, so the result can be handed back to SetRenderer
    // to restore it.
    Renderer* previous = g_renderer == &g_idleRenderer ? nullptr : g_renderer;
    g_renderer = renderer != nullptr ? renderer : &g_idleRenderer;
    return previous;
}

void Notify(HWND handle, Change change)
{
    // Both lookups release the lock before WindowChanged runs, which lets the renderer look up
    // windows from inside it.
    if (registry::Find(handle) != nullptr)
        registry::CurrentRenderer().WindowChanged(handle, change);
}

HWND TopLevelOf(HWND handle)
{
    Window* window = registry::Find(handle);
    // Climbs parent by parent; a handle in the chain that is not in the table makes the result
    // null.
    while (window != nullptr && window->view.parent != nullptr) {
        handle = window->view.parent;
        window = registry::Find(handle);
    }
    return window != nullptr ? handle : nullptr;
}

} // namespace window
