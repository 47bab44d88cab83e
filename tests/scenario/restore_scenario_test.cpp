// The Restore with the instrument: a backup written back, an unreadable file, and a port change
// while the dialog waits for [ Write ] or sends.
#include "command_scenario.h"

#include "harness/message_files.h"

#include <gtest/gtest.h>

namespace {

using namespace scenario;

constexpr const char* InvalidBackup = "Invalid backup file.";
constexpr const char* RestoreIncomplete = "ERROR: Restore incomplete.";

std::vector<std::string> BoxTexts(const CommandScenario& s)
{
    std::vector<std::string> texts;
    for (const auto& box : s.bench.ui.MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

// Once found: Restore with the file; [ Write ] pressed when asked.
void RestoreWhenFound(CommandScenario& s, const std::string& path, std::function<void()> beforeRestore = {})
{
    // Copies path and beforeRestore, since the step runs after this function has returned. An
    // empty beforeRestore is skipped, as calling an empty std::function throws.
    s.WhenFound([&s, path, beforeRestore] {
        if (beforeRestore)
            beforeRestore();
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDC_RESTORE);
    });
    // Leaves [ Write ] pressed; a later step of the caller has to release it.
    s.Then("asked to press [ Write ]", [&s] { return s.StatusIs(RestoreWaitText); },
           [&s] { s.rig.instrument.PressWrite(); });
}

// Backs up, overwrites the memory, restores and compares. The 231 messages at 100 ms take about 23
// s, more than the default 10 s of a step, so the wait for the end gets 40 s.
TEST(RestoreScenario, WritesBackTheMemoryThatWasBackedUp)
{
    CommandScenario s;
    s.rig.instrument.PowerOn();
    const std::string path = s.File("memory.kv512bak").string();
    const korvane::MessageList backedUp = s.rig.instrument.MemoryDump();
    korvane::MessageList changed;

    s.WhenFound([&] {
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDC_BACKUP);
    });
    s.Then("the backup has ended", [&] { return s.StatusIs(NotFoundText); }, [] {});
    // The fill comes after the backup has been saved and before the Restore click; any earlier and
    // the file could hold the changed memory.
    RestoreWhenFound(s, path, [&] {
        s.rig.instrument.FillMemory(99);
        changed = s.rig.instrument.MemoryDump();
    });
    // 231 messages of the file, 100 ms each.
    s.Then("the restore is done", [&] { return s.OpenBoxText() == RestoreCompleteText; }, [&] {
        s.rig.instrument.ReleaseWrite();
        s.bench.ui.AnswerMessageBox(IDOK);
    }, 40s);
    s.CloseWhenFound();
    s.Run();

    // Without this, a fill that changed nothing would let the next check pass with no restore at
    // all.
    EXPECT_NE(changed, backedUp);
    EXPECT_EQ(s.rig.instrument.MemoryDump(), backedUp);
    EXPECT_EQ(BoxTexts(s), std::vector<std::string>{RestoreCompleteText});
}

TEST(RestoreScenario, AnUnreadableFileIsReportedOnceWriteIsPressedAndNothingIsSent)
{
    CommandScenario s;
    s.rig.instrument.PowerOn();

    // No file of this name is written to the sandbox. The dialog still asks for [ Write ] first;
    // the file is reported only after the press.
    RestoreWhenFound(s, s.File("no such file.kv512bak").string());
    s.Then("the file is reported", [&] { return s.OpenBoxText() == InvalidBackup; }, [&] {
        s.rig.instrument.ReleaseWrite();
        s.bench.ui.AnswerMessageBox(IDOK);
    });
    s.CloseWhenFound();
    s.Run();

    EXPECT_EQ(BoxTexts(s), std::vector<std::string>{InvalidBackup});
    EXPECT_TRUE(s.ReceivedWithCommand(korvane::DumpBlockCommand).empty());
}

// The first Restore ends with the port change; only the second one, after the instrument has been
// found again, writes the file, and only once.
TEST(RestoreScenario, APortChangeWhileWaitingForWriteEndsThatRestore)
{
    CommandScenario s(true);
    s.rig.instrument.PowerOn();
    const korvane::MessageList file{s.rig.instrument.MemoryDump()[0], s.rig.instrument.MemoryDump()[1]};
    const std::string path = s.File("two blocks.kv512bak").string();
    harness::WriteMessageFile(path, file);

    s.WhenFound([&] {
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDC_RESTORE);
    });
    // Changes the input instead of pressing [ Write ], so the Restore is cut off while it waits.
    s.Then("asked to press [ Write ]", [&] { return s.StatusIs(RestoreWaitText); },
           [&] { s.bench.ui.Pick(s.Dialog(), IDC_MIDI_IN, 1); });
    s.Then("the instrument is lost on the spare port", [&] { return s.StatusIs(NotFoundText); }, [&] {
        // The press that the first Restore was waiting for, made when it should be over. If it
        // were still alive, it could send the file on this press.
        s.rig.instrument.PressWrite();
        s.bench.ui.Pick(s.Dialog(), IDC_MIDI_IN, 0);
    });
    s.Then("found again on its own port", [&] { return s.Found(); }, [&] { s.rig.instrument.ReleaseWrite(); });
    RestoreWhenFound(s, path);
    s.Then("the restore is done", [&] { return s.OpenBoxText() == RestoreCompleteText; }, [&] {
        s.rig.instrument.ReleaseWrite();
        s.bench.ui.AnswerMessageBox(IDOK);
    });
    s.CloseWhenFound();
    s.Run();

    EXPECT_EQ(BoxTexts(s), std::vector<std::string>{RestoreCompleteText});
    // The two messages once; a first Restore that went on would have added its own two.
    EXPECT_EQ(s.ReceivedWithCommand(korvane::DumpBlockCommand), file);
}

// The user picks another OUT port once the first message has reached the instrument: nothing more
// goes anywhere, and the restore is not reported done.
TEST(RestoreScenario, APortChangeWhileSendingEndsTheRestoreIncomplete)
{
    CommandScenario s(true);
    s.rig.instrument.PowerOn();
    const korvane::MessageList whole = s.rig.instrument.MemoryDump();
    const korvane::MessageList file(whole.begin(), whole.begin() + 4);
    const std::string path = s.File("four blocks.kv512bak").string();
    harness::WriteMessageFile(path, file);

    RestoreWhenFound(s, path);
    // Acts as soon as one message is in: the next is due about 100 ms later, and the pick has to
    // fall into that gap.
    s.Then("the first message has reached the instrument",
           [&] { return !s.ReceivedWithCommand(korvane::DumpBlockCommand).empty(); },
           [&] { s.bench.ui.Pick(s.Dialog(), IDC_MIDI_OUT, 1); });
    // Takes any box, so a wrong text fails the comparison after the run instead of leaving this
    // step to time out.
    s.Then("the restore is reported", [&] { return !s.OpenBoxText().empty(); }, [&] {
        s.rig.instrument.ReleaseWrite();
        s.bench.ui.AnswerMessageBox(IDOK);
    });
    // Can't wait for found here: the output is now the spare port, where nothing answers the
    // identity requests.
    s.Then("the dialog is free", [&] { return s.bench.ui.OpenMessageBox() == nullptr; },
           [&] { s.bench.ui.Close(s.Dialog()); });
    s.Run();

    EXPECT_EQ(BoxTexts(s), std::vector<std::string>{RestoreIncomplete});
    EXPECT_EQ(s.ReceivedWithCommand(korvane::DumpBlockCommand), korvane::MessageList{file[0]});
    // Identity requests may well reach the spare port, so only backup messages count as a failure.
    for (const winmm::MidiBytes& message : s.rig.spareOutput->TakeMessages()) {
        const auto device = korvane::ParseDeviceMessage(message);
        EXPECT_FALSE(device && device->command == korvane::DumpBlockCommand) << "a backup message reached the spare port";
    }
}

} // namespace
