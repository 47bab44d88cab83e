#pragma once
// A test on the real screen: skipped, saying why, when no X server can be started.

#include "virtual_display.h"
#include "x_user.h"

#include "script/script.h"
#include "ui/fltk/fltk_renderer.h"
#include "window/common_controls.h"
#include "window/window_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace desktop {

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen& screen = TheScreen();
        if (screen.renderer == nullptr)
            GTEST_SKIP() << "The real window is not tested: " << screen.failure;
        INITCOMMONCONTROLSEX init;
        init.dwSize = sizeof(init);
        init.dwICC = ICC_WIN95_CLASSES;
        InitCommonControlsEx(&init);
        m_screen = screen.renderer;
        // Conditions here wait for the X server, which no message announces: look again every 20 ms.
        ui.emplace(*m_screen, std::chrono::milliseconds(20));
    }

    // The FLTK renderer under the script.
    fltk_ui::FltkRenderer& Desktop() const { return *m_screen; }
    // Runs `body` inside the script; the failure that ended it, if any, as text.
    std::optional<std::string> RunScript(const std::function<void()>& body);
    // Where a window of the services is on the screen: its top-level's X position plus its pixels.
    ScreenRect OnScreen(HWND handle) const;
    // The centre of a control on the screen.
    std::pair<int, int> CentreOf(HWND control) const;
    // The centre on the screen of the widget with this label in a window the renderer lays out
    // itself (the buttons of a message box); nullopt when there is none.
    std::optional<std::pair<int, int>> WidgetCentre(HWND topLevel, const std::string& label) const;
    // The X window of a top-level window of the services.
    std::optional<XWindow> XWindowOf(HWND topLevel) const;

    std::optional<harness::Script> ui;

private:
    fltk_ui::FltkRenderer* m_screen = nullptr;
};

} // namespace desktop
