/*
 * Runs the open and save dialogs modally. The request is copied into a FileDialogRequest on a new
 * window, which is registered and shown; messages are then dispatched until its fileAnswer is set
 * or the window is gone. An answer that fits goes back into the caller's buffer. The two public
 * functions differ only in the flag they pass.
 */
#include "window/file_dialog.h"

#include "window/message_ids.h"
#include "window/modal_loop.h"
#include "window/style_flags.h"
#include "window/window_functions.h"
#include "window/window_object.h"

#include <cstring>

namespace {

using window::Window;
namespace registry = window::registry;

// Steps over each string and its zero: for "Text\0*.txt\0\0" the pointer moves 5, then 6
// characters and stops at the closing zero. An empty description therefore ends the list, and a
// null filter gives no entries.
std::vector<window::FileFilter> ParseFilters(LPCSTR filter)
{
    std::vector<window::FileFilter> filters;
    while (filter != nullptr && *filter != '\0') {
        window::FileFilter entry;
        entry.description = filter;
        filter += entry.description.size() + 1;
        entry.pattern = filter;
        filter += entry.pattern.size() + 1;
        filters.push_back(std::move(entry));
    }
    return filters;
}

BOOL RunFileDialog(OPENFILENAMEA* request, bool open)
{
    if (request == nullptr || request->lpstrFile == nullptr || request->nMaxFile == 0)
        return FALSE;
    // Constructed before the destroyer below, so on every way out the dialog's destroyer runs
    // first and this object's destructor after it.
    window::OwnerDisabled disabled(request->hwndOwner);
    window::FileDialogRequest asked;
    asked.open = open;
    asked.title = request->lpstrTitle != nullptr ? request->lpstrTitle : "";
    asked.filters = ParseFilters(request->lpstrFilter);
    asked.defaultExtension = request->lpstrDefExt != nullptr ? request->lpstrDefExt : "";
    // The length is capped at nMaxFile, so a buffer without a terminating zero is not read past
    // its end.
    asked.initialName.assign(request->lpstrFile, strnlen(request->lpstrFile, request->nMaxFile));
    asked.flags = request->Flags;

    auto dialog = std::make_unique<Window>();
    dialog->view.owner = disabled.Owner();
    dialog->view.kind = window::WindowKind::FileDialog;
    dialog->view.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The title has to be read here, before the next line moves the request away.
    dialog->view.text = !asked.title.empty() ? asked.title : (open ? "Open" : "Save As");
    dialog->view.fileDialog = std::move(asked);
    dialog->proc = DefWindowProcA;
    dialog->queue = window::MessageQueue::OfCurrentThread();
    HWND handle = registry::Add(std::move(dialog));
    window::WindowDestroyer destroyer(handle);
    registry::CurrentRenderer().WindowCreated(handle);
    ShowWindow(handle, SW_SHOW);

    std::optional<std::string> answer;
    // The window is looked up by handle on each check, because a dispatched message may have
    // destroyed it; that ends the loop without an answer.
    window::RunLoopUntil([&] {
        Window* current = registry::Find(handle);
        if (current == nullptr)
            return true;
        if (!current->fileAnswer)
            return false;
        answer = *current->fileAnswer;
        return true;
    });
    // The terminating zero counts too: with nMaxFile 260 a path of 259 characters fits and one of
    // 260 does not. On FALSE the caller's buffer keeps its old content.
    if (!answer || answer->size() + 1 > request->nMaxFile)
        return FALSE;
    std::memcpy(request->lpstrFile, answer->c_str(), answer->size() + 1);
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* request) { return RunFileDialog(request, true); }
BOOL GetSaveFileNameA(OPENFILENAMEA* request) { return RunFileDialog(request, false); }
