#pragma once
// The FLTK renderer with a script of the test's steps: every look at the message queue, in
// whatever loop runs (a modal dialog, a message box, a file chooser, a waiting loop of the code),
// first lets FLTK take X's events and then runs the next step whose condition holds. Steps act as
// the user does, through X (x_user.h). A missed deadline throws a DesktopFailure through the code
// under test (no std::exception, so no handler there takes it); Run turns it into a test failure.
// UI thread only, except Wake. Installs itself for its lifetime.

#include "ui/fltk/fltk_renderer.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace desktop {

using namespace std::chrono_literals;

struct DesktopFailure {
    std::string reason;
};

class ScriptedDesktop final : public window::Renderer {
public:
    explicit ScriptedDesktop(fltk_ui::FltkRenderer& screen);
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    fltk_ui::FltkRenderer& Screen() { return m_screen; }

    // Once the steps before it are done: wait until `condition` holds, then run `action` (which must
    // not pump messages). The timeout counts from when the step's turn comes.
    void Then(std::string description, std::function<bool()> condition, std::function<void()> action,
              std::chrono::milliseconds timeout = 10s);
    bool Done() const { return m_steps.empty(); }
    // Runs `body` (a modal run, or PumpUntil); returns the failure, if any, as text. A body that
    // returns with steps left fails too.
    std::optional<std::string> Run(const std::function<void()>& body);
    // A message loop of its own (key filter of `dialog` included) until `condition` holds.
    void PumpUntil(HWND dialog, const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                   const std::string& description);

    window::BaseUnits DialogBaseUnits() const override { return m_screen.DialogBaseUnits(); }
    void WindowCreated(HWND topLevel) override { m_screen.WindowCreated(topLevel); }
    void WindowChanged(HWND window, window::Change change) override { m_screen.WindowChanged(window, change); }
    void WindowDestroyed(HWND topLevel) override { m_screen.WindowDestroyed(topLevel); }
    void DrawIcon(HWND window, int x, int y, HICON icon) override { m_screen.DrawIcon(window, x, y, icon); }
    void WaitCursorChanged(bool shown) override { m_screen.WaitCursorChanged(shown); }
    void ProcessPendingInput() override;
    void WaitForInput(std::optional<std::chrono::milliseconds> timeout) override;
    void Wake() override { m_screen.Wake(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Step {
        std::string description;
        std::function<bool()> condition;
        std::function<void()> action;
        std::chrono::milliseconds timeout;
        std::optional<Clock::time_point> deadline;
    };

    fltk_ui::FltkRenderer& m_screen;
    window::Renderer* m_previous = nullptr;
    std::deque<Step> m_steps;
    bool m_inAction = false;
    std::optional<std::pair<std::string, Clock::time_point>> m_pumpDeadline;
};

} // namespace desktop
