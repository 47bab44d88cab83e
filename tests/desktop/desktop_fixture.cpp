/*
 * Translates window handles of the services into positions on the X screen, where tests click and
 * look, and hands back a script's failure as text. window::Describe supplies parent and pixels,
 * and m_screen the FLTK window whose root position is added. An unknown handle gives an empty
 * result.
 */
#include "desktop_fixture.h"

#include "ui/fltk/top_level_window.h"

#include <FL/Fl_Widget.H>

#include <stdexcept>

namespace desktop {

std::optional<std::string> DesktopTest::RunScript(const std::function<void()>& body)
{
    try {
        ui->Run(body);
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    return std::nullopt;
}

std::optional<XWindow> DesktopTest::XWindowOf(HWND topLevel) const
{
    auto view = window::Describe(topLevel);
    if (!view)
        return std::nullopt;
    // A message box is looked up by its caption, other windows by their text.
    return FindXWindow(view->kind == window::WindowKind::MessageBox ? view->caption : view->text);
}

ScreenRect DesktopTest::OnScreen(HWND handle) const
{
    auto view = window::Describe(handle);
    if (!view)
        return {};
    HWND top = view->parent != nullptr ? view->parent : handle;
    fltk_ui::TopLevelWindow* window = m_screen->WindowOf(top);
    if (window == nullptr)
        return {};
    if (view->parent == nullptr)
        return ScreenRect{window->x_root(), window->y_root(), window->w(), window->h()};
    // With the top-level at (100, 50), a control at left 20, top 30 is at (120, 80).
    return ScreenRect{window->x_root() + view->pixels.left, window->y_root() + view->pixels.top,
                      view->pixels.right - view->pixels.left, view->pixels.bottom - view->pixels.top};
}

std::optional<std::pair<int, int>> DesktopTest::WidgetCentre(HWND topLevel, const std::string& label) const
{
    fltk_ui::TopLevelWindow* window = m_screen->WindowOf(topLevel);
    if (window == nullptr)
        return std::nullopt;
    for (int i = 0; i < window->children(); ++i) {
        Fl_Widget* child = window->child(i);
        // The match is exact, ampersand included: "&Yes", not "Yes".
        if (child->label() != nullptr && label == child->label())
            return std::make_pair(window->x_root() + child->x() + child->w() / 2, window->y_root() + child->y() + child->h() / 2);
    }
    return std::nullopt;
}

std::pair<int, int> DesktopTest::CentreOf(HWND control) const
{
    ScreenRect rect = OnScreen(control);
    // At most 10 pixels down, so a tall rectangle is clicked near its top.
    return {rect.x + rect.width / 2, rect.y + std::min(rect.height / 2, 10)};
}

} // namespace desktop
