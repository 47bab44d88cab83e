#pragma once
// A window of the test's own: a small dialog whose messages go to a function of the test first.

#include "window/dialogs.h"
#include "window/resources.h"
#include "window/style_flags.h"
#include "window/window_functions.h"

#include <functional>
#include <optional>

namespace test {

constexpr WORD PlainDialogId = 1;
constexpr int ComboId = 10;
constexpr int ProgressId = 11;
constexpr int HiddenButtonId = 14;

// One dialog: an OK button, a combo box, a progress bar and a hidden button.
inline const window::ResourceModule& TestModule()
{
    static const window::ResourceModule module = [] {
        window::ResourceModule built;
        window::DialogTemplate dialog;
        dialog.rect = {0, 0, 200, 100};
        dialog.caption = "Test";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
        dialog.controls = {
            {1, "Button", "OK", 0, Child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, {10, 70, 50, 14}},
            {ComboId, "ComboBox", "", 0, Child | CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 0, {10, 10, 80, 60}},
            {ProgressId, "msctls_progress32", "", 0, Child, 0, {10, 40, 180, 10}},
            {HiddenButtonId, "Button", "Hidden", 0, WS_CHILD | WS_TABSTOP, 0, {70, 70, 50, 14}},
        };
        built.dialogs[PlainDialogId] = dialog;
        return built;
    }();
    return module;
}

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class TestWindow {
public:
    explicit TestWindow(Handler handler = {});
    ~TestWindow() { DestroyWindow(m_handle); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return m_handle; }

private:
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    Handler m_handler;
    HWND m_handle = nullptr;
};

} // namespace test
