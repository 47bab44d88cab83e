// The answers a test queued, given as soon as their box or file dialog is open, and the wait for
// input that looks again soon while an answer is still to give.
#include "ui/headless/headless_renderer.h"

#include <algorithm>

namespace headless {

namespace {

constexpr std::chrono::milliseconds AnswerPoll = 2ms;

} // namespace

void HeadlessRenderer::AnswerQueued()
{
    for (const auto& [box, index] : m_openBoxes) {
        if (m_boxAnswers.empty())
            break;
        if (m_messageBoxes[index].answer != 0)
            continue;
        int button = m_boxAnswers.front();
        m_boxAnswers.pop_front();
        if (!AnswerMessageBox(button)) {
            m_boxAnswers.clear();
            throw window::RunAborted{"the message box \"" + m_messageBoxes[index].text + "\" has no button " +
                                     std::to_string(button) + " to press"};
        }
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

void HeadlessRenderer::ProcessPendingInput() { AnswerQueued(); }

void HeadlessRenderer::WaitForInput(std::optional<std::chrono::milliseconds> timeout)
{
    auto wait = timeout.value_or(std::chrono::milliseconds::max());
    if (!m_boxAnswers.empty() || !m_fileAnswers.empty())
        wait = std::min(wait, AnswerPoll);
    std::unique_lock lock(m_wakeMutex);
    m_woken.wait_for(lock, std::max(wait, 0ms), [this] { return m_wakePending; });
    m_wakePending = false;
}

} // namespace headless
