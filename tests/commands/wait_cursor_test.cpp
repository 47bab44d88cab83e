// The wait cursor of the three long loops, watched at every look that each loop takes at the queue:
// it shows throughout installing, backing up and sending a restore, and not in the boxes after.
#include "command_bench.h"

#include "harness/every_look.h"
#include "harness/message_files.h"
#include "simulator/firmware_image.h"

#include <gtest/gtest.h>

namespace {

using commands::CommandBench;
using commands::DumpBlock;

struct Looks {
    int withCursor = 0;
    int withoutCursor = 0;

    void Take(bool cursorShown) { ++(cursorShown ? withCursor : withoutCursor); }
};

// Watches every look until the first message box, which it answers with OK. A look counts while
// the dialog is in `loopState` and no box or file dialog is open.
void WatchLoop(CommandBench& bench, int loopState, Looks& looks)
{
    auto& ui = bench.bench.ui;
    harness::EveryLook(ui, "the loop looks at the queue", [&bench, &ui, &looks, loopState] {
        if (ui.OpenMessageBox() != nullptr) {
            ui.AnswerMessageBox(IDOK);
            return false;
        }
        if (bench.State() == loopState && ui.OpenFileDialog() == nullptr)
            looks.Take(ui.IsWaitCursorShown());
        bench.clock.Advance(1);
        return true;
    });
}

TEST(WaitCursor, ShowsAtEveryLookOfTheInstallLoop)
{
    CommandBench bench;
    bench.OpenInFound();
    bench.dialog.m_firmwareMessages = korvane::BuildFirmwareImage(4, 0x0209);
    Looks looks;
    WatchLoop(bench, StateInstalling, looks);
    bench.dialog.SetState(StateInstalling, 0);
    EXPECT_GE(looks.withCursor, 4) << "one look after each message at least";
    EXPECT_EQ(looks.withoutCursor, 0);
    EXPECT_FALSE(bench.bench.ui.IsWaitCursorShown());
}

TEST(WaitCursor, ShowsAtEveryLookOfTheBackupLoop)
{
    CommandBench bench;
    bench.OpenInFound();
    Looks looks;
    // The instrument stays silent: the loop runs until its 2000 ms of silence, then the box comes.
    WatchLoop(bench, StateBackingUp, looks);
    bench.dialog.OnBnClickedBackup();
    EXPECT_GE(looks.withCursor, 1000);
    EXPECT_EQ(looks.withoutCursor, 0);
    EXPECT_FALSE(bench.bench.ui.IsWaitCursorShown());
}

TEST(WaitCursor, ShowsAtEveryLookOfTheRestoreSendLoopButNotWhileWaitingForWrite)
{
    CommandBench bench;
    const std::string path = bench.File("memory.kv512bak").string();
    harness::WriteMessageFile(path, {DumpBlock(0), DumpBlock(1), DumpBlock(2)});
    Looks sending;
    Looks waiting;
    bench.ThenInFound([&] {
        bench.bench.ui.QueueFileDialogAnswer(path);
        bench.bench.ui.Click(bench.Window(), IDC_RESTORE);
    });
    bench.bench.ui.Then("the wait for [ Write ] has begun", [&] { return bench.State() == StateRestoreWait; }, [&] {
        // An EveryLook step comes back behind the steps queued after it: the next ones are queued
        // when it ends.
        harness::EveryLook(bench.bench.ui, "the wait looks at the queue", [&] {
            if (bench.State() == StateRestoreWait) {
                waiting.Take(bench.bench.ui.IsWaitCursorShown());
                if (waiting.withCursor + waiting.withoutCursor == 10)
                    bench.SetStatusBytes({0x00, 0x00, 0x40});
                return true;
            }
            WatchLoop(bench, StateRestoring, sending);
            bench.bench.ui.Then("the dialog can be closed", [&] { return bench.bench.ui.OpenMessageBox() == nullptr; },
                                [&] { bench.bench.ui.Close(bench.Window()); });
            return false;
        });
    });
    bench.RunModal();
    EXPECT_GE(sending.withCursor, 3) << "one look after each message at least";
    EXPECT_EQ(sending.withoutCursor, 0);
    EXPECT_GE(waiting.withoutCursor, 10);
    EXPECT_EQ(waiting.withCursor, 0);
    EXPECT_FALSE(bench.bench.ui.IsWaitCursorShown());
}

} // namespace
