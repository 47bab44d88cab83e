#pragma once
// A test on the real screen: skipped, saying why, when no X server can be started.

#include "scripted_desktop.h"
#include "virtual_display.h"
#include "x_user.h"

#include "window/common_controls.h"
#include "window/window_view.h"

#include <gtest/gtest.h>

#include <optional>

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
        ui.emplace(*screen.renderer);
    }

    // Where a window of the services is on the screen: its top-level's X position plus its pixels.
    ScreenRect OnScreen(HWND handle) const;
    // The centre of a control on the screen.
    std::pair<int, int> CentreOf(HWND control) const;
    // The centre on the screen of the widget with this label in a window the renderer lays out
    // itself (the buttons of a message box); nullopt when there is none.
    std::optional<std::pair<int, int>> WidgetCentre(HWND topLevel, const std::string& label) const;
    // The X window of a top-level window of the services.
    std::optional<XWindow> XWindowOf(HWND topLevel) const;

    std::optional<ScriptedDesktop> ui;
};

} // namespace desktop
