// A long session on one opening of the ports: thousands of system-exclusive messages come in (the
// replies to the status polls of a long wait for [ Write ], another device's traffic on the same
// cable), and the tool still hears the next one. The input's buffers go back to the port as soon as
// they are handled, so their number is what is in flight, not what one opening may receive.
#include "command_bench.h"

#include "harness/every_look.h"
#include "harness/message_files.h"
#include "simulator/korvane_memory.h"
#include "simulator/korvane_protocol.h"
#include "testing/fault_injection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using commands::BankRecord;
using commands::CommandBench;
using commands::DumpBlock;
using commands::EndMarker;
using winmm::MidiCall;

constexpr std::size_t SysExBufferBytes = 256;
constexpr std::size_t BuffersPerOpening = 1024;
const std::uint32_t InstrumentId = korvane::Identity{}.instrumentId;

// Buffers of the input port that a message fills.
std::size_t BuffersOf(const korvane::Message& message)
{
    return (message.size() + SysExBufferBytes - 1) / SysExBufferBytes;
}

// Injects the messages into the tool's input in batches, each time waiting until the input device
// has handed every buffer filled so far back to the port, so that no message finds the port
// without a buffer. False when the buffers did not come back within a few seconds; the rest is
// then injected without waiting, as a busy cable would bring it.
bool InjectHandedBack(winmm::VirtualInput& input, const korvane::MessageList& messages)
{
    constexpr std::size_t Batch = 100;
    const std::size_t handedBackBefore = winmm::CallCount(MidiCall::InAddBuffer);
    std::size_t filled = 0;
    bool handedBack = true;
    for (std::size_t first = 0; first < messages.size(); first += Batch) {
        for (std::size_t index = first; index < std::min(first + Batch, messages.size()); ++index) {
            input.Inject(messages[index]);
            filled += BuffersOf(messages[index]);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (handedBack && winmm::CallCount(MidiCall::InAddBuffer) - handedBackBefore < filled) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "after " << first + Batch << " messages, "
                              << winmm::CallCount(MidiCall::InAddBuffer) - handedBackBefore << " of " << filled
                              << " buffers went back to the port";
                handedBack = false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    input.WaitUntilSent(std::chrono::seconds(5));
    winmm::WaitForCallbacks();
    return handedBack;
}

// Input records alive now: every one holds a buffer prepared on the port.
std::size_t InputRecords()
{
    return winmm::CallCount(MidiCall::InPrepareHeader) - winmm::CallCount(MidiCall::InUnprepareHeader);
}

TEST(LongSession, AfterFiveThousandStatusRepliesAWritePressIsStillNoticed)
{
    CommandBench bench;
    const std::string path = bench.File("memory.kv512bak").string();
    const korvane::MessageList file{DumpBlock(0)};
    harness::WriteMessageFile(path, file);
    const korvane::MessageList notHeld(5000, korvane::BuildStatusReply(InstrumentId, false));
    std::size_t preparedAtStart = 0;
    std::size_t mostRecords = 0;

    bench.ThenInFound([&] {
        preparedAtStart = winmm::CallCount(MidiCall::InPrepareHeader);
        bench.bench.ui.QueueFileDialogAnswer(path);
        bench.bench.ui.Click(bench.Window(), IDC_RESTORE);
    });
    bench.bench.ui.Then("the wait for [ Write ] has begun", [&] { return bench.State() == StateRestoreWait; }, [&] {
        EXPECT_TRUE(InjectHandedBack(bench.instrumentOut, notHeld));
        mostRecords = InputRecords();
        bench.instrumentOut.Inject(korvane::BuildStatusReply(InstrumentId, true));
    });
    bench.bench.ui.Then("the restore is done", [&] { return bench.bench.ui.OpenMessageBox() != nullptr; },
                        [&] { bench.bench.ui.AnswerMessageBox(IDOK); });
    bench.bench.ui.Then("the dialog can be closed", [&] { return bench.bench.ui.OpenMessageBox() == nullptr; },
                        [&] { bench.bench.ui.Close(bench.Window()); });
    bench.RunModal();

    EXPECT_EQ(bench.BoxTexts(), std::vector<std::string>{"Restore Complete!"});
    EXPECT_EQ(bench.TakeSent(1), file);
    EXPECT_LE(mostRecords, BuffersPerOpening);
    EXPECT_EQ(preparedAtStart, winmm::CallCount(MidiCall::InPrepareHeader) - BuffersPerOpening)
        << "the 5,000 replies took no buffer beyond the opening's; only the reopening at the end prepared new ones";
}

TEST(LongSession, AWholeBackupAfterThreeThousandMessagesOfAnotherDevice)
{
    CommandBench bench;
    bench.OpenInFound();
    const korvane::MessageList otherDevice(3000, korvane::Message{0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7});
    EXPECT_TRUE(InjectHandedBack(bench.instrumentOut, otherDevice));
    EXPECT_LE(InputRecords(), BuffersPerOpening);

    korvane::MessageList dump;
    for (int block = 0; block < korvane::KorvaneMemory::BlockCount; ++block)
        dump.push_back(DumpBlock(block));
    for (int bank = 0; bank < korvane::KorvaneMemory::BankCount; ++bank)
        dump.push_back(BankRecord(bank));
    dump.push_back(EndMarker());
    const std::string path = bench.File("memory.kv512bak").string();
    bool injected = false;
    bool saveDialogShown = false;
    harness::EveryLook(bench.bench.ui, "the instrument answers the backup", [&] {
        if (!injected) {
            injected = true;
            EXPECT_TRUE(InjectHandedBack(bench.instrumentOut, dump));
        }
        if (bench.bench.ui.OpenFileDialog() != nullptr) {
            saveDialogShown = true;
            bench.bench.ui.AnswerFileDialog(path);
            return false;
        }
        if (bench.bench.ui.OpenMessageBox() != nullptr) {
            bench.bench.ui.AnswerMessageBox(IDOK);
            return false;
        }
        bench.clock.Advance(1); // toward the silence limit, should the dump not all come in
        return true;
    });
    bench.dialog.OnBnClickedBackup();

    EXPECT_TRUE(saveDialogShown);
    EXPECT_EQ(bench.BoxTexts(), std::vector<std::string>{});
    korvane::Message whole;
    for (const korvane::Message& message : dump)
        whole.insert(whole.end(), message.begin(), message.end());
    EXPECT_EQ(harness::ReadRawFile(path), whole);
}

} // namespace
