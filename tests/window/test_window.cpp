/*
 * Routes a dialog's messages to the TestWindow that owns it and then, unless its handler gives a
 * result, to DefDlgProcA.
 */
#include "test_window.h"

#include "window/common_controls.h"
#include "window/message_ids.h"

#include <map>

namespace test {

namespace {
std::map<HWND, TestWindow*> g_windows;
TestWindow* g_creating = nullptr;
} // namespace

TestWindow::TestWindow(Handler handler) : m_handler(std::move(handler))
{
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    g_creating = this;
    m_handle = window::CreateDialogFromTemplate(&TestModule(), PlainDialogId, nullptr, &TestWindow::Proc, 0);
    g_creating = nullptr;
}

LRESULT TestWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = g_windows.find(window);
    TestWindow* self = found != g_windows.end() ? found->second : g_creating;
    // Messages arrive while the dialog is still being created, before m_handle is set, so the
    // first one ties the handle to g_creating.
    if (found == g_windows.end() && self != nullptr)
        g_windows[window] = self;
    // The owner was looked up beforehand, so its handler still sees WM_DESTROY.
    if (message == WM_DESTROY)
        g_windows.erase(window);
    if (self != nullptr && self->m_handler) {
        if (auto result = self->m_handler(window, message, wParam, lParam))
            return *result;
    }
    return DefDlgProcA(window, message, wParam, lParam);
}

} // namespace test
