/*
 * Sets up the dialog between two pairs of virtual ports and gives the tests short ways to drive
 * it. Messages for the dialog go straight into its receive function through Receive, not over the
 * virtual input; what it sends is counted at the API call or read from the virtual output. A test
 * first brings the dialog to StateFound, with OpenInFound or with ThenInFound followed by
 * RunModal.
 */
#include "command_bench.h"

#include "simulator/korvane_memory.h"
#include "window/common_controls.h"
#include "window/window_functions.h"
#include "simulator/korvane_protocol.h"
#include "testing/fault_injection.h"

#include <gtest/gtest.h>

namespace commands {

using namespace std::chrono_literals;

namespace {
// One constant memory serves every call, so the blocks and bank records of a test belong to the
// same contents.
const korvane::KorvaneMemory Memory(7);
const std::uint32_t InstrumentId = korvane::Identity{}.instrumentId;
} // namespace

korvane::Message DumpBlock(int block) { return Memory.BlockMessage(InstrumentId, block); }
korvane::Message BankRecord(int bank) { return Memory.BankRecordMessage(InstrumentId, bank); }
korvane::Message EndMarker() { return korvane::KorvaneMemory::EndMarkerMessage(InstrumentId); }

CommandBench::CommandBench()
    : instrumentOut(ports.AddInput("Korvane KV512")),
      instrumentIn(ports.AddOutput("Korvane KV512"))
{
    ports.AddInput("Spare MIDI Port");
    ports.AddOutput("Spare MIDI Port");
    // The application registers the progress bar's class before it builds the dialog.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

CommandBench::~CommandBench() = default;

void CommandBench::OpenInFound()
{
    // A failed assertion leaves only this function, and the calling test goes on.
    ASSERT_TRUE(dialog.Open());
    dialog.SetState(StateNotFound, 0);
    dialog.SetState(StateFound, 0);
}

void CommandBench::ThenInFound(std::function<void()> action)
{
    // The step runs later, inside RunModal, so the lambda keeps its own copy of the action; the
    // window does not exist until then.
    bench.ui.Then(
        "the dialog is up",
        [this] { return Window() != nullptr && IsWindowVisible(Window()); },
        [this, action] {
            dialog.SetState(StateNotFound, 0);
            dialog.SetState(StateFound, 0);
            action();
        });
}

INT_PTR CommandBench::RunModal()
{
    INT_PTR result = -1;
    bench.ui.Run([&] { result = dialog.DoModal(); });
    return result;
}

void CommandBench::Receive(const korvane::Message& message)
{
    // ReceiveSysEx takes a pointer to writable bytes, hence the copy, which lives only until this
    // function returns.
    korvane::Message bytes = message;
    dialog.ReceiveSysEx(reinterpret_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0, 0);
}

std::size_t CommandBench::LongMessagesSent() const { return winmm::CallCount(winmm::MidiCall::OutLongMsg); }

korvane::MessageList CommandBench::TakeSent(std::size_t count)
{
    korvane::MessageList sent;
    while (sent.size() < count) {
        // The limit holds for each message, not for the whole count. If 2 of 3 arrive, the third
        // wait runs out, the test is marked failed and the 2 are returned, so check the size
        // before indexing.
        auto message = instrumentIn.WaitForMessage(2s);
        if (!message) {
            ADD_FAILURE() << "only " << sent.size() << " of " << count << " messages reached the wire";
            break;
        }
        sent.push_back(std::move(*message));
    }
    return sent;
}

// Does not wait, so a message handed to the port a moment ago may not be in the list yet.
korvane::MessageList CommandBench::TakeSentNow() { return instrumentIn.TakeMessages(); }

std::vector<std::string> CommandBench::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const headless::MessageBoxRecord& box : bench.ui.MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

void CommandBench::SetStatusBytes(std::vector<unsigned char> status)
{
    // The bytes are replaced under the dialog's own data lock.
    kernel::CriticalSectionLock lock(dialog.m_dataLock);
    dialog.m_statusBytes = std::move(status);
}

void CommandBench::PumpUntil(const std::function<bool()>& condition, const std::string& description)
{
    bench.ui.PumpUntil(condition, 1s, description);
}

} // namespace commands
