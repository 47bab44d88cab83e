/*
 * Turns the test's actions into input for the window layer. Control ids are looked up first, and
 * the window functions then decide whether a user could do the action, which becomes the result.
 * Answers to boxes and file dialogs are also entered in the records, which AnswerQueued reads to
 * see what is still open.
 */
#include "ui/headless/headless_renderer.h"

#include "window/user_input.h"
#include "window/window_functions.h"

namespace headless {

bool HeadlessRenderer::Click(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && window::ClickButton(control);
}

bool HeadlessRenderer::Pick(HWND dialog, int id, int index)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && window::PickComboItem(control, index);
}

bool HeadlessRenderer::Close(HWND topLevel) { return window::CloseWindow(topLevel); }

bool HeadlessRenderer::PressKey(WPARAM virtualKey)
{
    HWND focus = GetFocus();
    return focus != nullptr && window::PressKey(focus, virtualKey);
}

bool HeadlessRenderer::ChooseSystemMenuItem(HWND topLevel, UINT id) { return window::ChooseSystemMenuItem(topLevel, id); }

void HeadlessRenderer::Minimize(HWND topLevel, int clientWidth, int clientHeight)
{
    // The size comes first, so the window already has it when it becomes iconic.
    window::SetClientSize(topLevel, clientWidth, clientHeight);
    window::SetIconic(topLevel, true);
}

void HeadlessRenderer::Restore(HWND topLevel) { window::SetIconic(topLevel, false); }

void HeadlessRenderer::RecordAnswerOf(HWND box, int button)
{
    for (const auto& [handle, index] : m_openBoxes) {
        if (handle == box)
            m_messageBoxes[index].answer = button;
    }
}

bool HeadlessRenderer::AnswerMessageBox(int button)
{
    HWND box = OpenMessageBox();
    HWND control = box != nullptr ? GetDlgItem(box, button) : nullptr;
    if (control == nullptr || !window::ClickButton(control))
        return false;
    // Recorded only after the click was accepted: a refused button leaves the answer at 0, which
    // AnswerQueued takes as still unanswered.
    RecordAnswerOf(box, button);
    return true;
}

bool HeadlessRenderer::AnswerFileDialog(std::optional<std::string> path)
{
    HWND dialog = OpenFileDialog();
    if (dialog == nullptr)
        return false;
    for (const auto& [handle, index] : m_openFileDialogs) {
        // A second answer is refused before it can overwrite the recorded one.
        if (handle == dialog && m_fileDialogs[index].answered)
            return false;
        if (handle == dialog) {
            // Copied, not moved, because the path is still handed to the dialog below.
            m_fileDialogs[index].answer = path;
            m_fileDialogs[index].answered = true;
        }
    }
    return window::AnswerFileDialog(dialog, std::move(path));
}

// Nothing is pressed here; the next look at the queue uses the answer, also for a box that is
// already open.
void HeadlessRenderer::QueueMessageBoxAnswer(int button) { m_boxAnswers.push_back(button); }

void HeadlessRenderer::QueueFileDialogAnswer(std::optional<std::string> path) { m_fileAnswers.push_back(std::move(path)); }

} // namespace headless
