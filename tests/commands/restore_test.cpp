// The Restore: the [ Write ] test of its wait, what ends the wait, the send loop with its pauses
// and positions, what ends the send, and a file that holds anything but the instrument's dump. The dialog runs modally, as the wait ends
// when a modal run is asked to end.
#include "command_bench.h"

#include "harness/every_look.h"
#include "harness/message_files.h"
#include "simulator/firmware_image.h"
#include "simulator/korvane_protocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace {

using commands::CommandBench;
using commands::DumpBlock;

constexpr const char* RestoreComplete = "Restore Complete!";
constexpr const char* InvalidBackup = "Invalid backup file.";
constexpr const char* RestoreIncomplete = "ERROR: Restore incomplete.";
// The wait looks at bit 0x40 of the byte at index 2, so this is the shortest report that ends it.
const std::vector<unsigned char> WriteHeld{0x00, 0x00, 0x40};

// Each message is built from its own index, so a comparison with the list also checks the order of
// sending.
korvane::MessageList Blocks(int count)
{
    korvane::MessageList blocks;
    for (int block = 0; block < count; ++block)
        blocks.push_back(DumpBlock(block));
    return blocks;
}

// Queues the step that presses Restore in StateFound and answers the open dialog with `path`. A
// [ Write ] report from before the command is left in the dialog: it must not count.
void PressRestore(CommandBench& bench, const std::string& path)
{
    // `path` is captured by value because the step runs after this function has returned. `bench`
    // outlives the run and can be held by reference.
    bench.ThenInFound([&bench, path] {
        bench.SetStatusBytes(WriteHeld);
        // The answer has to be queued before the click, which opens the file dialog.
        bench.bench.ui.QueueFileDialogAnswer(path);
        bench.bench.ui.Click(bench.Window(), IDC_RESTORE);
    });
}

// Queues a step that waits for this many looks of the loops at the queue, then runs `action`.
void AfterLooks(CommandBench& bench, int looks, std::string description, std::function<void()> action)
{
    // Shared, because a std::function may be copied and all copies of the condition must advance
    // one count. The condition adds one first and then compares, so with 20 it is false for twenty
    // looks and true on the next.
    auto seen = std::make_shared<int>(0);
    bench.bench.ui.Then(description, [seen, looks] { return ++*seen > looks; }, std::move(action));
}

// Waits until no message box is open, so an answer given by the step before has taken effect
// before the dialog is closed.
void CloseDialog(CommandBench& bench)
{
    bench.bench.ui.Then("the dialog can be closed", [&] { return bench.bench.ui.OpenMessageBox() == nullptr; },
                        [&] { bench.bench.ui.Close(bench.Window()); });
}

// `status` is the whole report given during the wait, and `endsTheWait` says whether it alone must
// let the restore go on.
struct StatusCase {
    const char* name;
    std::vector<unsigned char> status;
    bool endsTheWait;
};

void PrintTo(const StatusCase& param, std::ostream* out) { *out << param.name; }

class RestoreWriteTest : public ::testing::TestWithParam<StatusCase> {};

// Gives the status under test, lets the loops look twenty times and notes whether the command
// still waits. Then it gives a report that surely ends the wait, so the cases that must not end it
// also run to the completion box and the modal run can finish.
TEST_P(RestoreWriteTest, OnlyBit40OfStatusByteTwoEndsTheWait)
{
    CommandBench bench;
    const std::string path = bench.File("memory.kv512bak").string();
    harness::WriteMessageFile(path, Blocks(1));
    std::size_t sentBefore = 0;
    bool stillWaiting = false;

    PressRestore(bench, path);
    // The status is set only after StateRestoreWait is seen. Set earlier, it would be a report
    // from before the wait, which does not count.
    bench.bench.ui.Then("the wait for [ Write ] has begun", [&] { return bench.State() == StateRestoreWait; }, [&] {
        sentBefore = bench.LongMessagesSent();
        bench.SetStatusBytes(GetParam().status);
    });
    AfterLooks(bench, 20, "twenty looks later", [&] {
        // Both halves are needed: a command that left the state, or sent something while still in
        // it, no longer counts as waiting.
        stillWaiting = bench.State() == StateRestoreWait && bench.LongMessagesSent() == sentBefore;
        bench.SetStatusBytes(WriteHeld);
    });
    bench.bench.ui.Then("the restore is done", [&] { return bench.bench.ui.OpenMessageBox() != nullptr; },
                        [&] { bench.bench.ui.AnswerMessageBox(IDOK); });
    CloseDialog(bench);
    // Runs the steps queued above. The variables they fill have their values only after this
    // returns.
    bench.RunModal();

    EXPECT_EQ(stillWaiting, !GetParam().endsTheWait);
    EXPECT_EQ(bench.BoxTexts(), std::vector<std::string>{RestoreComplete});
    EXPECT_EQ(bench.TakeSent(1), Blocks(1));
}

// NoStatusYet has no byte at index 2, so the length must be checked before the bit. 0xBF is every
// bit except 0x40, and 0x7F contains it. Bit40InByteOne has the right bit at the wrong index and
// is again too short.
INSTANTIATE_TEST_SUITE_P(Statuses, RestoreWriteTest,
                         ::testing::Values(StatusCase{"NoStatusYet", {}, false},
                                           StatusCase{"Bit40", {0x00, 0x00, 0x40}, true},
                                           StatusCase{"Bit40WithOthers", {0x7F, 0x7F, 0x7F, 0x01}, true},
                                           StatusCase{"EveryBitBut40", {0x00, 0x00, 0xBF}, false},
                                           StatusCase{"Bit40InByteOne", {0x00, 0x40}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// `positions` holds one entry for each message, without the 0 set on entering StateRestoring and
// the 0 set at the end.
struct SendCase {
    int messages;
    std::vector<int> positions;
};

void PrintTo(const SendCase& param, std::ostream* out) { *out << param.messages << " messages"; }

class RestoreSend : public ::testing::TestWithParam<SendCase> {};

// From the [ Write ] report on, a watcher runs on every look of the loops. It notes when each
// progress position appears, and when the completion box opens it reads state, picture and
// progress and closes everything down.
TEST_P(RestoreSend, SendsTheFileOneMessageEvery100msWithItsProgress)
{
    const SendCase& param = GetParam();
    CommandBench bench;
    const std::string path = bench.File("memory.kv512bak").string();
    harness::WriteMessageFile(path, Blocks(param.messages));
    std::size_t progressBefore = 0;
    DWORD sendingFrom = 0;
    std::vector<DWORD> positionTimes;  // when each position was first seen, after the start of sending
    int stateAtBox = -1;
    WORD pictureAtBox = 0;
    std::vector<int> progress;  // every position set, read when the box is open

    PressRestore(bench, path);
    bench.bench.ui.Then("the wait for [ Write ] has begun", [&] { return bench.State() == StateRestoreWait; }, [&] {
        bench.SetStatusBytes(WriteHeld);
        // Read in the same step that gives the report, so the times below count from the moment
        // the wait can end.
        sendingFrom = bench.clock.Now();
        progressBefore = bench.Progress().size();
        harness::EveryLook(bench.bench.ui, "the messages go out", [&] {
            // StateRestoring sets the first position, before the first send.
            const std::size_t set = bench.Progress().size() - progressBefore;
            // The test for more than 1 comes first because `set` is unsigned: at 0, `set - 1`
            // would wrap to a huge number and the loop would fill memory. It is a loop because two
            // positions can be set between looks. With one message `set` goes from 1 to 3, and
            // both times become 100.
            while (set > 1 && positionTimes.size() < set - 1)
                positionTimes.push_back(bench.clock.Now() - sendingFrom);
            // True keeps the watcher for the next look, false at the end removes it.
            if (bench.bench.ui.OpenMessageBox() == nullptr)
                return true;
            // Read before the box is answered, as the answer lets the command and then the dialog
            // go on.
            stateAtBox = bench.State();
            pictureAtBox = bench.bench.ui.PictureId(bench.Window(), IDC_PICTURE);
            progress = bench.Progress();
            bench.bench.ui.AnswerMessageBox(IDOK);
            // Queued only now. Its condition, no open box, also holds while the messages go out,
            // so a step queued earlier could close the dialog in the middle of the sending.
            CloseDialog(bench);
            return false;
        });
    });
    bench.RunModal();

    EXPECT_EQ(bench.TakeSent(static_cast<std::size_t>(param.messages)), Blocks(param.messages));
    // For 3 messages the whole list is 0, 0, 333, 666, 0.
    std::vector<int> positions{0};  // StateRestoring
    positions.insert(positions.end(), param.positions.begin(), param.positions.end());
    positions.push_back(0);  // StateNotFound
    EXPECT_EQ(std::vector<int>(progress.begin() + static_cast<std::ptrdiff_t>(progressBefore), progress.end()),
              positions);
    // Each position is set after the pause of its message; the last one comes with StateNotFound.
    std::vector<DWORD> expectedTimes;
    // For 3 messages the times are 100, 200, 300 and once more 300: there is no further pause
    // between the last position and the final state.
    for (int index = 1; index <= param.messages; ++index)
        expectedTimes.push_back(100u * static_cast<DWORD>(index));
    expectedTimes.push_back(100u * static_cast<DWORD>(param.messages));
    EXPECT_EQ(positionTimes, expectedTimes);
    // At success the box opens after the change to StateNotFound. An invalid file is reported
    // earlier, while the state is still StateRestoring.
    EXPECT_EQ(stateAtBox, StateNotFound);
    EXPECT_EQ(pictureAtBox, IDB_NOT_FOUND);
    EXPECT_EQ(bench.BoxTexts(), std::vector<std::string>{RestoreComplete});
}

INSTANTIATE_TEST_SUITE_P(Files, RestoreSend,
                         ::testing::Values(SendCase{1, {0}}, SendCase{3, {0, 333, 666}}, SendCase{4, {0, 250, 500, 750}}),
                         [](const auto& info) { return std::to_string(info.param.messages) + "Messages"; });

// As `content` is optional, a file of zero bytes and a missing file are separate cases.
struct InvalidFileCase {
    const char* name;
    std::optional<korvane::Message> content;  // nothing: no such file
};

void PrintTo(const InvalidFileCase& param, std::ostream* out) { *out << param.name; }

class RestoreInvalidFile : public ::testing::TestWithParam<InvalidFileCase> {};

// The choice of a bad file goes unnoticed at first: the command still waits for [ Write ], and
// only then reports the file, sends nothing and ends in StateNotFound.
TEST_P(RestoreInvalidFile, IsReportedAfterTheWriteReportAndNothingIsSent)
{
    CommandBench bench;
    const std::string path = bench.File("memory.kv512bak").string();
    if (GetParam().content)
        harness::WriteRawFile(path, *GetParam().content);
    std::size_t sentBefore = 0;
    // Starts with an entry so that the check for an empty list fails if the step that fills it
    // never runs.
    std::vector<std::string> boxesWhileWaiting{"not looked at"};
    int stateAtBox = -1;

    PressRestore(bench, path);
    bench.bench.ui.Then("the wait for [ Write ] has begun", [&] { return bench.State() == StateRestoreWait; }, [&] {
        sentBefore = bench.LongMessagesSent();
        // Taken before the [ Write ] report is given, so a file checked too early would show its
        // box here.
        boxesWhileWaiting = bench.BoxTexts();
        bench.SetStatusBytes(WriteHeld);
    });
    bench.bench.ui.Then("the file is reported", [&] { return bench.bench.ui.OpenMessageBox() != nullptr; }, [&] {
        stateAtBox = bench.State();
        bench.bench.ui.AnswerMessageBox(IDOK);
    });
    CloseDialog(bench);
    bench.RunModal();

    EXPECT_TRUE(boxesWhileWaiting.empty());
    EXPECT_EQ(stateAtBox, StateRestoring);
    EXPECT_EQ(bench.BoxTexts(), std::vector<std::string>{InvalidBackup});
    EXPECT_EQ(bench.LongMessagesSent(), sentBefore);
    EXPECT_EQ(bench.State(), StateNotFound);
}

// A dump message of the instrument's layout whose bank is `bank`, with `contents` bytes after
// the bank and index.
korvane::Message DumpMessageOfBank(unsigned char bank, std::size_t contents = 2)
{
    korvane::DataBytes data;
    korvane::AppendWord32(data, korvane::Identity{}.instrumentId);
    data.insert(data.end(), {bank, 0x00});
    data.resize(data.size() + contents, 0x11);
    return korvane::FrameDeviceMessage(korvane::DumpBlockCommand, data);
}

korvane::Message Concatenated(const korvane::MessageList& messages) { return harness::Concatenate(messages); }

INSTANTIATE_TEST_SUITE_P(
    Files, RestoreInvalidFile,
    ::testing::Values(
        InvalidFileCase{"Missing", std::nullopt}, InvalidFileCase{"Empty", korvane::Message{}},
        InvalidFileCase{"NoMessageInIt", korvane::Message{0x14, 0x7F, 0xF7}},
        InvalidFileCase{"AnotherMakersBank", korvane::Message{0xF0, 0x43, 0x00, 0x09, 0x20, 0x00, 0x11, 0x22, 0xF7}},
        InvalidFileCase{"FirmwareImage", Concatenated(korvane::BuildFirmwareImage(2, 0x0209))},
        InvalidFileCase{"ADumpRequest", Concatenated({korvane::FrameDeviceMessage(0x13, korvane::DataBytes(12, 0x01))})},
        InvalidFileCase{"ABankNoDumpHas", Concatenated({DumpBlock(0), DumpMessageOfBank(7)})},
        // No input buffer holds more than 256 bytes, so the receive path never collects such a message.
        InvalidFileCase{"LongerThanAnInputBuffer", Concatenated({DumpBlock(0), DumpMessageOfBank(0, 190)})},
        InvalidFileCase{"TooShortForABank", Concatenated({DumpBlock(0), korvane::FrameDeviceMessage(0x14, {0x0D, 0x0C})})},
        InvalidFileCase{"BackupThenAnotherMakersMessage",
                        Concatenated({DumpBlock(0), DumpBlock(1), {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}})}),
    [](const auto& info) { return std::string(info.param.name); });

enum class SendEnd { PortChange, Close };

void PrintTo(SendEnd end, std::ostream* out) { *out << (end == SendEnd::Close ? "close" : "port change"); }

class RestoreSendEnd : public ::testing::TestWithParam<SendEnd> {};

// Once the messages go out, a port change would send the rest to another device, and a close is
// the user giving up: either ends the send, and the restore is not reported done.
TEST_P(RestoreSendEnd, SendsNothingMoreAndReportsTheRestoreIncomplete)
{
    CommandBench bench;
    const std::string path = bench.File("memory.kv512bak").string();
    harness::WriteMessageFile(path, Blocks(4));
    std::size_t sentBefore = 0;
    int stateAtBox = -1;

    PressRestore(bench, path);
    bench.bench.ui.Then("the wait for [ Write ] has begun", [&] { return bench.State() == StateRestoreWait; }, [&] {
        sentBefore = bench.LongMessagesSent();
        bench.SetStatusBytes(WriteHeld);
    });
    bench.bench.ui.Then("the first message has gone out", [&] { return bench.LongMessagesSent() == sentBefore + 1; },
                        [&] {
                            if (GetParam() == SendEnd::Close)
                                bench.bench.ui.Close(bench.Window());
                            else
                                bench.bench.ui.Pick(bench.Window(), IDC_MIDI_OUT, 1);
                        });
    bench.bench.ui.Then("the restore is reported", [&] { return bench.bench.ui.OpenMessageBox() != nullptr; }, [&] {
        stateAtBox = bench.State();
        bench.bench.ui.AnswerMessageBox(IDOK);
    });
    if (GetParam() == SendEnd::PortChange)
        CloseDialog(bench);
    bench.RunModal();

    EXPECT_EQ(bench.LongMessagesSent() - sentBefore, 1u);
    EXPECT_EQ(bench.TakeSent(1), Blocks(1));
    EXPECT_EQ(bench.BoxTexts(), std::vector<std::string>{RestoreIncomplete});
    EXPECT_EQ(stateAtBox, StateNotFound);
}

INSTANTIATE_TEST_SUITE_P(Ends, RestoreSendEnd, ::testing::Values(SendEnd::PortChange, SendEnd::Close),
                         [](const auto& info) { return info.param == SendEnd::Close ? "Close" : "PortChange"; });

enum class WaitEnd { PortChange, Close };

void PrintTo(WaitEnd end, std::ostream* out) { *out << (end == WaitEnd::Close ? "close" : "port change"); }

class RestoreWaitEnd : public ::testing::TestWithParam<WaitEnd> {};

// Ending the wait ends the command: nothing is read or sent and nothing reported, also when the
// instrument's [ Write ] report comes in the same dispatch as the port change, or after it.
TEST_P(RestoreWaitEnd, EndsTheCommandWithoutSending)
{
    CommandBench bench;
    bench.bench.ui.SetIdleLimit(std::chrono::seconds(2));
    // A command that went on would end in a box; answered, it shows in the boxes below.
    bench.bench.ui.QueueMessageBoxAnswer(IDOK);
    const std::string path = bench.File("memory.kv512bak").string();
    harness::WriteMessageFile(path, Blocks(2));
    std::size_t sentBefore = 0;
    int stateAfter = -1;

    PressRestore(bench, path);
    bench.bench.ui.Then("the wait for [ Write ] has begun", [&] { return bench.State() == StateRestoreWait; }, [&] {
        sentBefore = bench.LongMessagesSent();
        // Closing needs no further step: it ends the wait and the modal run together. A port
        // change leaves the dialog open, so that case goes on below.
        if (GetParam() == WaitEnd::Close) {
            bench.bench.ui.Close(bench.Window());
            return;
        }
        // Port change and report happen in one step, with no look of the wait between them. When
        // the wait looks again it finds both, and the port change must win.
        bench.bench.ui.Pick(bench.Window(), IDC_MIDI_IN, 1);
        bench.SetStatusBytes(WriteHeld);
    });
    // The first pause shows the state after the port change, then a second report arrives late.
    // The second pause gives a command that wrongly still waits the time to send or to open a box
    // before the dialog closes.
    if (GetParam() == WaitEnd::PortChange) {
        AfterLooks(bench, 20, "twenty looks later", [&] {
            stateAfter = bench.State();
            bench.SetStatusBytes(WriteHeld);
        });
        AfterLooks(bench, 20, "twenty more looks later", [&] { bench.bench.ui.Close(bench.Window()); });
    }
    const INT_PTR result = bench.RunModal();

    // Both cases end by closing the window, so the result is the same. A run ended by the port
    // change itself would not give the late report its turn.
    EXPECT_EQ(result, IDCANCEL);
    // In the Close case `stateAfter` keeps its -1, as no step sets it.
    if (GetParam() == WaitEnd::PortChange) {
        EXPECT_EQ(stateAfter, StateNotFound);
    }
    EXPECT_EQ(bench.LongMessagesSent(), sentBefore);
    EXPECT_TRUE(bench.BoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, RestoreWaitEnd, ::testing::Values(WaitEnd::PortChange, WaitEnd::Close),
                         [](const auto& info) { return info.param == WaitEnd::Close ? "Close" : "PortChange"; });

TEST(RestoreOpenDialog, CancelledChangesNothing)
{
    CommandBench bench;
    bench.OpenInFound();
    // Holds bit 0x40, as a real report might. A cancelled command must leave it, so the old status
    // may be dropped only once a file has been chosen.
    const std::vector<unsigned char> earlierStatus{0x01, 0x02, 0x40};
    bench.SetStatusBytes(earlierStatus);
    const std::size_t progressBefore = bench.Progress().size();
    bench.bench.ui.QueueFileDialogAnswer(std::nullopt);

    // Called directly instead of in a modal run, because a cancelled dialog returns before any
    // wait begins.
    bench.dialog.OnBnClickedRestore();

    ASSERT_EQ(bench.bench.ui.FileDialogs().size(), 1u);
    EXPECT_TRUE(bench.bench.ui.FileDialogs()[0].request.open);
    EXPECT_EQ(bench.State(), StateFound);
    EXPECT_EQ(bench.dialog.m_statusBytes, earlierStatus);
    // The count is compared, not the position, so setting the same value again would be noticed
    // too.
    EXPECT_EQ(bench.Progress().size(), progressBefore);
    EXPECT_TRUE(bench.BoxTexts().empty());
}

} // namespace
