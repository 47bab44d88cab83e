#pragma once
// The tests' one engine for scripted runs, over any renderer (headless or the desktop's). It is the
// process's renderer while it lives and hands everything on to the screen it wraps; at every look
// that a loop of the code under test takes at the message queue (a modal dialog, a message box, a
// file dialog, a waiting loop of the code) it first lets the screen take the user's input and then
// runs the next steps whose conditions hold.
//
// A test drives the code under test in one of two ways, both on the test's own (UI) thread:
//   - it builds a window without a modal run and calls PumpUntil between its actions;
//   - it gives a script of steps (Then) and runs the whole application inside Run.
// Every wait has a deadline. A missed one ends the run: window::RunAborted is thrown through the
// code under test (no handler there takes it), and Run or PumpUntil turns it into a
// std::runtime_error that fails the test with the reason. So does a condition or an action that
// throws, and a failure of the screen (a box its user cannot answer). With the script used up, a
// run may go on for at most the idle limit before it is ended the same way, so a forgotten answer
// never hangs.
//
// UI thread only, except Wake. Install it before any window exists; not for production.

#include "window/renderer.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harness {

using namespace std::chrono_literals;

class Script final : public window::Renderer {
public:
    static constexpr std::chrono::milliseconds DefaultStepTimeout = 5s;

    // `poll`: how often a waiting loop looks again while a step or a pump waits for a condition
    // (one on an X server, say) that no message announces.
    explicit Script(window::Renderer& screen, std::chrono::milliseconds poll = 2ms);
    ~Script() override;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Adds a step: once the steps before it are done, wait until `condition` holds (tested at every
    // look at the queue, so keep it cheap), then run `action`, which acts as the user and must not
    // pump messages itself. The timeout counts from when the step's turn comes.
    void Then(std::string description, std::function<bool()> condition, std::function<void()> action,
              std::chrono::milliseconds timeout = DefaultStepTimeout);
    bool ScriptDone() const { return m_steps.empty(); }
    // Dispatches messages until `condition` holds; steps of the script run meanwhile. Messages go
    // through the thread's message pump (key filters of the windows' objects included), or, with
    // `keyDialog`, through that dialog's keyboard handling first, as a modeless dialog's loop does.
    // Throws std::runtime_error when `timeout` passes first.
    void PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                   const std::string& description, HWND keyDialog = nullptr);
    // Dispatches what is waiting now, without waiting for more.
    void PumpWaiting();
    // Runs `body` (the whole application, for example). Throws std::runtime_error when the run was
    // ended, or when `body` returned while steps were left.
    void Run(const std::function<void()>& body);
    // How long a run may go on once the script is used up (10 s unless set).
    void SetIdleLimit(std::chrono::milliseconds limit) { m_idleLimit = limit; }

    // The waits of the loops for input (WaitForInput) since the last reset: how many, the longest
    // time-out asked for, and whether one asked to wait without a time-out.
    struct InputWaits {
        int count = 0;
        std::chrono::milliseconds longest{0};
        bool unbounded = false;
    };
    const InputWaits& InputWaitsSinceReset() const { return m_inputWaits; }
    void ResetInputWaits() { m_inputWaits = {}; }

    // --- window::Renderer: the screen's, with the script run at every look.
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

    struct PumpDeadline {
        std::string description;
        Clock::time_point deadline;
    };

    [[noreturn]] void Fail(std::string reason);
    void RunDueSteps();
    void CheckDeadlines();
    bool HasWaits() const { return !m_steps.empty() || !m_pumpDeadlines.empty(); }
    // Runs `body`, turning an ended run into std::runtime_error.
    void Unless(const std::function<void()>& body);

    window::Renderer& m_screen;
    window::Renderer* m_previous = nullptr;
    const std::chrono::milliseconds m_poll;

    std::deque<Step> m_steps;
    std::vector<PumpDeadline> m_pumpDeadlines;
    std::chrono::milliseconds m_idleLimit = 10s;
    // Since when the script has been used up while loops kept looking; reset by every call of the test.
    std::optional<Clock::time_point> m_idleSince;
    bool m_inAction = false;
    // Once the run is ended, every later look ends it again until Run or PumpUntil has taken it.
    std::optional<std::string> m_failure;
    InputWaits m_inputWaits;
};

} // namespace harness
