/*
 * Runs a test's script from inside the loops of the code under test. Then only queues a step;
 * ProcessPendingInput gives queued answers, runs the steps that are due and checks the deadlines,
 * while WaitForInput limits how long a loop sleeps before it looks again. A missed deadline goes
 * through Fail, which keeps the reason in m_failure and throws; PumpUntil, PumpWaiting or Run
 * catches that, clears m_failure and throws std::runtime_error instead.
 */
#include "ui/headless/headless_renderer.h"

#include "mfc/win_thread.h"
#include "window/message_loop.h"
#include "window/message_ids.h"

#include <algorithm>
#include <stdexcept>

namespace headless {

namespace {

// How often a waiting loop looks again while a condition of the test may come true.
constexpr std::chrono::milliseconds PollInterval = 2ms;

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

// Drops the remaining steps, so none of them acts while the exception unwinds. The reason stays in
// m_failure: if the code under test swallows the exception, the next ProcessPendingInput or
// WaitForInput throws it again.
void HeadlessRenderer::Fail(std::string reason)
{
    m_failure = reason;
    m_steps.clear();
    throw ScriptFailure{std::move(reason)};
}

void HeadlessRenderer::Then(std::string description, std::function<bool()> condition, std::function<void()> action,
                            std::chrono::milliseconds timeout)
{
    m_idleSince.reset();
    m_steps.push_back(Step{std::move(description), std::move(condition), std::move(action), timeout, std::nullopt});
}

void HeadlessRenderer::AnswerQueued()
{
    for (const auto& [box, index] : m_openBoxes) {
        if (m_boxAnswers.empty())
            break;
        // An answered box that is still listed is passed over, so that it does not use up the
        // answer meant for the next one.
        if (m_messageBoxes[index].answer != 0)
            continue;
        int button = m_boxAnswers.front();
        m_boxAnswers.pop_front();
        if (!AnswerMessageBox(button))
            Fail("the message box \"" + m_messageBoxes[index].text + "\" has no button " + std::to_string(button) + " to press");
    }
    for (const auto& [dialog, index] : m_openFileDialogs) {
        if (m_fileAnswers.empty())
            break;
        if (m_fileDialogs[index].answered)
            continue;
        std::optional<std::string> answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        AnswerFileDialog(std::move(answer));
    }
}

void HeadlessRenderer::RunDueSteps()
{
    while (!m_steps.empty()) {
        Step& step = m_steps.front();
        // The clock starts at the first look at the step, not in Then: a step with 5 s whose turn
        // comes 3 s into the run expires at 8 s.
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
        // Taken out of the queue before it runs, because the action may call Then, and so that the
        // loop goes on with the following step.
        Step done = std::move(step);
        m_steps.pop_front();
        // While this is set, ProcessPendingInput returns early, so a look at the queue from within
        // the action starts no further step.
        m_inAction = true;
        try {
            done.action();
        } catch (const std::exception& error) {
            m_inAction = false;
            Fail("the action of step \"" + done.description + "\" threw: " + error.what());
        }
        m_inAction = false;
    }
}

void HeadlessRenderer::CheckDeadlines()
{
    auto now = Clock::now();
    // Only the front step can be late; it has no deadline until RunDueSteps has looked at it.
    if (!m_steps.empty() && m_steps.front().deadline && now > *m_steps.front().deadline)
        Fail("step \"" + m_steps.front().description + "\" did not come true within " +
             std::to_string(m_steps.front().timeout.count()) + " ms");
    // Nested pumps are all checked, so an outer deadline also ends a wait inside an inner loop.
    for (const PumpDeadline& pump : m_pumpDeadlines) {
        if (now > pump.deadline)
            Fail("\"" + pump.description + "\" did not come true in time");
    }
    // The idle limit counts only while neither a step nor a pump is waiting; either one starts it
    // afresh.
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

void HeadlessRenderer::ProcessPendingInput()
{
    // Comes before the check of m_inAction, so a failure is thrown again even during an action.
    if (m_failure)
        throw ScriptFailure{*m_failure};
    if (m_inAction)
        return;
    AnswerQueued();
    RunDueSteps();
    CheckDeadlines();
}

void HeadlessRenderer::WaitForInput(std::optional<std::chrono::milliseconds> timeout)
{
    if (m_failure)
        throw ScriptFailure{*m_failure};
    ++m_inputWaits.count;
    if (timeout)
        m_inputWaits.longest = std::max(m_inputWaits.longest, *timeout);
    else
        m_inputWaits.unbounded = true;
    // Also starts the idle clock when nothing is waiting, which the shortened wait below relies
    // on.
    CheckDeadlines();
    auto wait = timeout.value_or(std::chrono::milliseconds::max());
    if (HasWaits() || !m_boxAnswers.empty() || !m_fileAnswers.empty())
        wait = std::min(wait, PollInterval);
    else if (m_idleSince)
        wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(*m_idleSince + m_idleLimit - Clock::now()) + 1ms);
    wait = std::max(wait, 0ms);
    std::unique_lock lock(m_wakeMutex);
    m_woken.wait_for(lock, wait, [this] { return m_wakePending; });
    m_wakePending = false;
}

void HeadlessRenderer::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                                 const std::string& description)
{
    // The condition is tested before the first message, so one that already holds dispatches
    // nothing. The deadline is listed for the whole pump, which lets CheckDeadlines end it from
    // inside a modal loop that a message opened.
    m_idleSince.reset();
    m_pumpDeadlines.push_back(PumpDeadline{description, Clock::now() + timeout});
    PopOnExit pop(m_pumpDeadlines);
    try {
        while (!condition()) {
            MSG message;
            // Only looks; PumpMessage then takes the message out itself.
            if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
                AfxGetThread()->PumpMessage();
            else
                WaitForInput(PollInterval);
        }
    } catch (const ScriptFailure& failure) {
        m_failure.reset();
        throw std::runtime_error(failure.reason);
    }
    m_idleSince.reset();
}

void HeadlessRenderer::PumpWaiting()
{
    try {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
            AfxGetThread()->PumpMessage();
    } catch (const ScriptFailure& failure) {
        m_failure.reset();
        throw std::runtime_error(failure.reason);
    }
    m_idleSince.reset();
}

void HeadlessRenderer::Run(const std::function<void()>& body)
{
    m_idleSince.reset();
    try {
        body();
    } catch (const ScriptFailure& failure) {
        m_failure.reset();
        throw std::runtime_error(failure.reason);
    }
    // Leftover steps are cleared before the throw, so they do not run in a later Run or PumpUntil
    // of the same renderer.
    if (!m_steps.empty()) {
        std::string next = m_steps.front().description;
        m_steps.clear();
        throw std::runtime_error("the run ended before step \"" + next + "\"");
    }
}

} // namespace headless
