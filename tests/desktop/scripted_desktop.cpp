/*
 * Puts a test's script between the window services and the FLTK renderer. Each look for input goes
 * to FLTK first and then runs the steps at the front of the queue whose conditions hold, stopping
 * at the first that does not. Deadlines are checked in the same place, so they also work inside
 * nested loops.
 */
#include "scripted_desktop.h"

#include "window/dialogs.h"
#include "window/message_ids.h"
#include "window/message_loop.h"

namespace desktop {

ScriptedDesktop::ScriptedDesktop(fltk_ui::FltkRenderer& screen) : m_screen(screen)
{
    m_previous = window::SetRenderer(this);
}

ScriptedDesktop::~ScriptedDesktop() { window::SetRenderer(m_previous); }

void ScriptedDesktop::Then(std::string description, std::function<bool()> condition, std::function<void()> action,
                           std::chrono::milliseconds timeout)
{
    m_steps.push_back(Step{std::move(description), std::move(condition), std::move(action), timeout, std::nullopt});
}

void ScriptedDesktop::ProcessPendingInput()
{
    m_screen.ProcessPendingInput();
    // An action that ends up in a message loop still gets its input handled, but must not start
    // the next step before it has finished itself.
    if (m_inAction)
        return;
    while (!m_steps.empty()) {
        Step& step = m_steps.front();
        // The time starts at the first look at this step, not when it was queued, so slow earlier
        // steps do not use it up.
        if (!step.deadline)
            step.deadline = Clock::now() + step.timeout;
        if (!step.condition()) {
            if (Clock::now() > *step.deadline)
                throw DesktopFailure{"timed out waiting for: " + step.description};
            break;
        }
        // Taken off the queue before it runs, so a step that throws is not run again.
        Step taken = std::move(step);
        m_steps.pop_front();
        m_inAction = true;
        try {
            if (taken.action)
                taken.action();
        } catch (...) {
            m_inAction = false;
            throw;
        }
        m_inAction = false;
    }
    if (m_pumpDeadline && Clock::now() > m_pumpDeadline->second)
        throw DesktopFailure{"timed out waiting for: " + m_pumpDeadline->first};
}

void ScriptedDesktop::WaitForInput(std::optional<std::chrono::milliseconds> timeout)
{
    // Conditions may wait for the X server rather than for a message: look again soon.
    std::chrono::milliseconds poll = 20ms;
    // A time-out of 5 ms is kept; 100 ms, or none at all, becomes 20 ms.
    m_screen.WaitForInput(timeout && *timeout < poll ? *timeout : poll);
}

std::optional<std::string> ScriptedDesktop::Run(const std::function<void()>& body)
{
    try {
        body();
    } catch (const DesktopFailure& failure) {
        // Leaves nothing behind that could run or time out in a later Run.
        m_steps.clear();
        m_pumpDeadline.reset();
        return failure.reason;
    }
    if (!m_steps.empty()) {
        std::string left = m_steps.front().description;
        m_steps.clear();
        return "the run ended before this step: " + left;
    }
    return std::nullopt;
}

void ScriptedDesktop::PumpUntil(HWND dialog, const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                                const std::string& description)
{
    m_pumpDeadline = std::make_pair(description, Clock::now() + timeout);
    // Looks again at least every poll, so that a condition on the X server is seen without a message.
    while (!condition()) {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            WaitForInput(std::nullopt);
            continue;
        }
        // The key filter comes first; a message it has used must not be dispatched again.
        if (dialog == nullptr || !IsDialogMessageA(dialog, &message))
            DispatchMessageA(&message);
    }
    m_pumpDeadline.reset();
}

} // namespace desktop
