/*
 * Records what the window services report instead of drawing it, and answers queries by handle or
 * control id. The object installs itself as the renderer for its lifetime. Creation and change
 * notices append to records and histories, while separate lists of open boxes shrink again on
 * destruction. View and Control read the present state through window::Describe; the history
 * methods return what was collected so far.
 */
#include "ui/headless/headless_renderer.h"

#include "window/resources.h"
#include "window/window_functions.h"

#include <algorithm>
#include <stdexcept>

namespace headless {

// Keeps the renderer that was installed before, which the destructor puts back. Nested objects
// must therefore end in reverse order.
HeadlessRenderer::HeadlessRenderer() { m_previous = window::SetRenderer(this); }

HeadlessRenderer::~HeadlessRenderer() { window::SetRenderer(m_previous); }

void HeadlessRenderer::WindowCreated(HWND topLevel)
{
    auto view = window::Describe(topLevel);
    if (!view)
        return;
    if (view->kind == window::WindowKind::MessageBox) {
        m_messageBoxes.push_back(MessageBoxRecord{view->text, view->caption, view->messageBoxType, 0});
        // Pairs the handle with the record's index, which stays right as the list of records
        // grows.
        m_openBoxes.emplace_back(topLevel, m_messageBoxes.size() - 1);
    } else if (view->kind == window::WindowKind::FileDialog) {
        m_fileDialogs.push_back(FileDialogRecord{*view->fileDialog, std::nullopt, false});
        m_openFileDialogs.emplace_back(topLevel, m_fileDialogs.size() - 1);
    }
}

void HeadlessRenderer::WindowChanged(HWND handle, window::Change change)
{
    // Histories cover these three changes, and the parent test below limits them to child windows.
    if (change != window::Change::Image && change != window::Change::Progress && change != window::Change::Text)
        return;
    auto view = window::Describe(handle);
    if (!view || view->parent == nullptr)
        return;
    auto found = std::find_if(m_histories.begin(), m_histories.end(), [&](const History& history) { return history.window == handle; });
    // A window's history starts with its first recorded change. Each later notice adds an entry,
    // even when the value is the same as before.
    History& history = found != m_histories.end() ? *found : m_histories.emplace_back(History{handle, {}, {}, {}});
    if (change == window::Change::Image)
        history.pictures.push_back(view->bitmap != nullptr ? view->bitmap->id : 0);
    else if (change == window::Change::Progress)
        history.positions.push_back(view->position);
    else
        history.texts.push_back(view->text);
}

// Drops the handle from the open lists but leaves the records, so the indexes of the boxes still
// open stay valid. For other windows nothing matches.
void HeadlessRenderer::WindowDestroyed(HWND topLevel)
{
    std::erase_if(m_openBoxes, [&](const auto& open) { return open.first == topLevel; });
    std::erase_if(m_openFileDialogs, [&](const auto& open) { return open.first == topLevel; });
}

void HeadlessRenderer::DrawIcon(HWND handle, int x, int y, HICON icon) { m_iconDrawings.push_back(IconDrawing{handle, x, y, icon}); }

void HeadlessRenderer::WaitCursorChanged(bool shown)
{
    m_waitCursor = shown;
    // Counts how often the cursor was switched on; switching it off changes only the flag.
    if (shown)
        ++m_waitCursorCount;
}

// The flag is set under the mutex, so a wake that comes before the wait is remembered. Notifying
// after the lock is released spares the woken thread from blocking on the mutex.
void HeadlessRenderer::Wake()
{
    {
        std::lock_guard lock(m_wakeMutex);
        m_wakePending = true;
    }
    m_woken.notify_all();
}

// Searches from the back, so of two visible dialogs with the same caption the later one in
// TopLevelWindows is returned.
HWND HeadlessRenderer::FindDialog(const std::string& caption) const
{
    std::vector<HWND> windows = window::TopLevelWindows();
    for (auto handle = windows.rbegin(); handle != windows.rend(); ++handle) {
        auto view = window::Describe(*handle);
        if (view && view->kind == window::WindowKind::Dialog && view->visible && view->text == caption)
            return *handle;
    }
    return nullptr;
}

// Gives the box opened last among those still open; once it is destroyed, the one opened before it
// is returned.
HWND HeadlessRenderer::OpenMessageBox() const { return m_openBoxes.empty() ? nullptr : m_openBoxes.back().first; }

HWND HeadlessRenderer::OpenFileDialog() const { return m_openFileDialogs.empty() ? nullptr : m_openFileDialogs.back().first; }

// Throws for an unknown handle, so callers get a view that is always filled in.
window::WindowView HeadlessRenderer::View(HWND handle) const
{
    auto view = window::Describe(handle);
    if (!view)
        throw std::logic_error("no window for this handle");
    return *view;
}

window::WindowView HeadlessRenderer::Control(HWND dialog, int id) const
{
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        throw std::logic_error("the window has no control " + std::to_string(id));
    return View(control);
}

// Returns 0 for a control without a bitmap, whereas a missing control throws in Control.
WORD HeadlessRenderer::PictureId(HWND dialog, int id) const
{
    HBITMAP bitmap = Control(dialog, id).bitmap;
    return bitmap != nullptr ? bitmap->id : 0;
}

// Null means that no text, picture or progress change was recorded for the window.
const HeadlessRenderer::History* HeadlessRenderer::FindHistory(HWND handle) const
{
    auto found = std::find_if(m_histories.begin(), m_histories.end(), [&](const History& history) { return history.window == handle; });
    return found != m_histories.end() ? &*found : nullptr;
}

// Looks the control up by id first, so it throws once the control is gone, even if a history was
// recorded. An existing control without recorded changes gives an empty list.
std::vector<WORD> HeadlessRenderer::PictureHistory(HWND dialog, int id) const
{
    const History* history = FindHistory(Control(dialog, id).handle);
    return history != nullptr ? history->pictures : std::vector<WORD>{};
}

// Positions come in the order they were reported: notices at 0, 50 and 100 give those three
// values.
std::vector<int> HeadlessRenderer::ProgressHistory(HWND dialog, int id) const
{
    const History* history = FindHistory(Control(dialog, id).handle);
    return history != nullptr ? history->positions : std::vector<int>{};
}

std::vector<std::string> HeadlessRenderer::TextHistory(HWND dialog, int id) const
{
    const History* history = FindHistory(Control(dialog, id).handle);
    return history != nullptr ? history->texts : std::vector<std::string>{};
}

} // namespace headless
