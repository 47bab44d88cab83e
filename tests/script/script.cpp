/*
 * Runs a test's steps and enforces its deadlines from inside the message loops of the code under
 * test. A look enters through ProcessPendingInput, which serves the screen, then runs the due
 * steps, then checks the deadlines; WaitForInput cuts a loop's sleep short so that the next look
 * comes in time. A missed deadline or a step that throws a std::exception goes through Fail, which
 * records the reason and throws RunAborted, and Unless turns that into std::runtime_error for the
 * test.
 */
#include "script/script.h"

#include "mfc/win_thread.h"
#include "window/dialogs.h"
#include "window/message_loop.h"

#include <algorithm>
#include <stdexcept>

namespace harness {

namespace {

long long Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// Pops the newest pump deadline when the pump ends, however it ends.
template <typename Container>
class PopOnExit {
public:
    explicit PopOnExit(Container& container) : m_container(container) {}
    ~PopOnExit() { m_container.pop_back(); }
    PopOnExit(const PopOnExit&) = delete;
    PopOnExit& operator=(const PopOnExit&) = delete;

private:
    Container& m_container;
};

} // namespace

Script::Script(window::Renderer& screen, std::chrono::milliseconds poll) : m_screen(screen), m_poll(poll)
{
    m_previous = window::SetRenderer(this);
}

Script::~Script() { window::SetRenderer(m_previous); }

// The recorded reason makes later looks throw again should a loop swallow the first exception.
// Clearing destroys the steps, so callers build the reason before the call and touch no Step
// afterwards.
void Script::Fail(std::string reason)
{
    m_failure = reason;
    m_steps.clear();
    throw window::RunAborted{std::move(reason)};
}

void Script::Then(std::string description, std::function<bool()> condition, std::function<void()> action,
                  std::chrono::milliseconds timeout)
{
    m_idleSince.reset();
    m_steps.push_back(Step{std::move(description), std::move(condition), std::move(action), timeout, std::nullopt});
}

void Script::RunDueSteps()
{
    while (!m_steps.empty()) {
        Step& step = m_steps.front();
        // The time starts when the step reaches the front: after 4 s spent on the step before it,
        // a 5 s step still has its full 5 s.
        if (!step.deadline)
            step.deadline = Clock::now() + step.timeout;
        bool holds = false;
        try {
            holds = step.condition();
        } catch (const std::exception& error) {
            Fail("the condition of step \"" + step.description + "\" threw: " + error.what());
        }
        if (!holds)
            return;
        // Moved out before the pop destroys it: the action and, on failure, the description are
        // still needed. Steps the action adds go to the back and may run in this same loop.
        Step done = std::move(step);
        m_steps.pop_front();
        m_inAction = true;
        try {
            if (done.action)
                done.action();
        } catch (const std::exception& error) {
            m_inAction = false;
            Fail("the action of step \"" + done.description + "\" threw: " + error.what());
        } catch (...) {
            m_inAction = false;
            throw;
        }
        m_inAction = false;
    }
}

void Script::CheckDeadlines()
{
    auto now = Clock::now();
    if (!m_steps.empty() && m_steps.front().deadline && now > *m_steps.front().deadline)
        Fail("step \"" + m_steps.front().description + "\" did not come true within " +
             std::to_string(m_steps.front().timeout.count()) + " ms");
    // Outer pumps count too: an inner pump with a longer time-out cannot outlast the one around
    // it.
    for (const PumpDeadline& pump : m_pumpDeadlines) {
        if (now > pump.deadline)
            Fail("\"" + pump.description + "\" did not come true in time");
    }
    if (HasWaits()) {
        m_idleSince.reset();
        return;
    }
    if (!m_idleSince)
        m_idleSince = now;
    else if (now - *m_idleSince > m_idleLimit)
        Fail("the script is used up, but the run still goes on after " + std::to_string(Milliseconds(now - *m_idleSince)) +
             " ms (an unanswered box, or a last step that is missing?)");
}

void Script::ProcessPendingInput()
{
    if (m_failure)
        throw window::RunAborted{*m_failure};
    try {
        m_screen.ProcessPendingInput();
    } catch (const window::RunAborted& aborted) {
        Fail(aborted.reason);
    }
    // A look caused by an action serves the screen only, so no later step starts inside an
    // unfinished one.
    if (m_inAction)
        return;
    RunDueSteps();
    CheckDeadlines();
}

void Script::WaitForInput(std::optional<std::chrono::milliseconds> timeout)
{
    if (m_failure)
        throw window::RunAborted{*m_failure};
    ++m_inputWaits.count;
    if (timeout)
        m_inputWaits.longest = std::max(m_inputWaits.longest, *timeout);
    else
        m_inputWaits.unbounded = true;
    CheckDeadlines();
    std::optional<std::chrono::milliseconds> wait = timeout;
    // Can only shorten the wait: a request for 100 ms becomes 2 ms at the default poll, and so
    // does a request without a time-out.
    const auto bound = [&wait](std::chrono::milliseconds limit) { wait = wait ? std::min(*wait, limit) : limit; };
    // The idle branch adds 1 ms because the cast drops fractions: 3.7 ms left becomes 4 ms, so the
    // loop wakes past the limit and not just before it.
    if (HasWaits())
        bound(m_poll);
    else if (m_idleSince)
        bound(std::max(std::chrono::duration_cast<std::chrono::milliseconds>(*m_idleSince + m_idleLimit - Clock::now()) + 1ms,
                       0ms));
    try {
        m_screen.WaitForInput(wait);
    } catch (const window::RunAborted& aborted) {
        Fail(aborted.reason);
    }
}

void Script::Unless(const std::function<void()>& body)
{
    try {
        body();
    } catch (const window::RunAborted& aborted) {
        // Taken here so that the script can be used again; otherwise the next look would throw the
        // old reason.
        m_failure.reset();
        throw std::runtime_error(aborted.reason);
    }
}

void Script::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                       const std::string& description, HWND keyDialog)
{
    m_idleSince.reset();
    m_pumpDeadlines.push_back(PumpDeadline{description, Clock::now() + timeout});
    PopOnExit pop(m_pumpDeadlines);
    Unless([&] {
        while (!condition()) {
            MSG message;
            // Leaves the message in the queue, because PumpMessage fetches it itself and would
            // block on an empty queue.
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
                WaitForInput(m_poll);
            } else if (keyDialog == nullptr) {
                AfxGetThread()->PumpMessage();
            } else if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && !IsDialogMessageA(keyDialog, &message)) {
                DispatchMessageA(&message);
            }
        }
    });
    m_idleSince.reset();
}

void Script::PumpWaiting()
{
    Unless([] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
            AfxGetThread()->PumpMessage();
    });
    m_idleSince.reset();
}

void Script::Run(const std::function<void()>& body)
{
    m_idleSince.reset();
    Unless(body);
    if (!m_steps.empty()) {
        // Copied before the clear destroys it; clearing lets a later Run start without leftover
        // steps.
        std::string next = m_steps.front().description;
        m_steps.clear();
        throw std::runtime_error("the run ended before step \"" + next + "\"");
    }
}

} // namespace harness
