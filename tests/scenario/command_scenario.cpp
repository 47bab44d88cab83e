/*
 * Implements the steps and queries that the command scenarios share. Steps such as AnswerBox and
 * CloseWhenFound only queue a condition with an action; nothing happens until Run starts the
 * application, so a test queues its steps first and checks results after Run returns.
 */
#include "command_scenario.h"

#include "app/KVFwUpdateApp.h"

namespace scenario {

std::string CommandScenario::OpenBoxText() const
{
    if (bench.ui.OpenMessageBox() == nullptr)
        return {};
    // Answered boxes stay in the list; the one still open is recognised by its answer of 0.
    for (const headless::MessageBoxRecord& box : bench.ui.MessageBoxes())
        if (box.answer == 0)
            return box.text;
    return {};
}

korvane::MessageList CommandScenario::ReceivedWithCommand(unsigned char command) const
{
    korvane::MessageList found;
    for (const korvane::Message& message : rig.instrument.ReceivedMessages()) {
        // Messages that do not parse as device messages, such as a MIDI Stop, are skipped.
        const auto device = korvane::ParseDeviceMessage(message);
        if (device && device->command == command)
            found.push_back(message);
    }
    return found;
}

void CommandScenario::AnswerBox(const std::string& text, int button, std::chrono::milliseconds timeout)
{
    // The text is captured by value because the condition runs later, inside Run, when the
    // caller's string may be gone.
    Then(
        "the box \"" + text + "\" is open", [this, text] { return OpenBoxText() == text; },
        [this, button] { bench.ui.AnswerMessageBox(button); }, timeout);
}

void CommandScenario::CloseWhenFound()
{
    Then("the instrument is found again", [this] { return FoundAndFree(); }, [this] { bench.ui.Close(Dialog()); });
}

void CommandScenario::Run()
{
    bench.ui.Run([] { mfc::RunApplication(); });
}

} // namespace scenario
