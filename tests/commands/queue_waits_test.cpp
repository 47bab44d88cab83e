// The commands' waits sleep on the queue between their passes: with nothing to dispatch, a pass
// waits for the next message with a time-out of at most 10 ms instead of looking again at once.
// (What that costs and saves in real time is measured by scripts/bench, not here.)
#include "command_bench.h"

#include "harness/every_look.h"
#include "harness/message_files.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using commands::CommandBench;
using commands::DumpBlock;
using InputWaits = headless::HeadlessRenderer::InputWaits;

constexpr int Passes = 20;

// A pass that finds a message waiting (a paint after the progress moved, a due timer) dispatches it
// and looks again at once; most passes find the queue empty and wait.
void ExpectAWaitInMostPasses(const InputWaits& waits)
{
    EXPECT_GE(waits.count, Passes / 2) << "passes that looked again at once";
    EXPECT_FALSE(waits.unbounded);
    EXPECT_GT(waits.longest.count(), 0);
    EXPECT_LE(waits.longest.count(), 10);
}

TEST(QueueWaits, TheBackupCollectionWaitsOnTheQueue)
{
    CommandBench bench;
    bench.OpenInFound();
    auto& ui = bench.bench.ui;
    auto looks = std::make_shared<int>(0);
    InputWaits waits;
    harness::EveryLook(ui, "the backup collects", [&, looks] {
        if (*looks == 0)
            ui.ResetInputWaits();
        if (++*looks == Passes + 1)
            waits = ui.InputWaitsSinceReset();
        if (ui.OpenMessageBox() != nullptr) {
            ui.AnswerMessageBox(IDOK);
            return false;
        }
        bench.clock.Advance(50); // silence: the collection ends after 2,000 ms of it
        return true;
    });
    bench.dialog.OnBnClickedBackup();
    ExpectAWaitInMostPasses(waits);
}

TEST(QueueWaits, TheWaitForWriteWaitsOnTheQueue)
{
    CommandBench bench;
    auto& ui = bench.bench.ui;
    const std::string path = bench.File("memory.kv512bak").string();
    harness::WriteMessageFile(path, {DumpBlock(0)});
    InputWaits waits;
    bench.ThenInFound([&] {
        ui.QueueFileDialogAnswer(path);
        ui.Click(bench.Window(), IDC_RESTORE);
    });
    ui.Then("the wait for [ Write ] has begun", [&] { return bench.State() == StateRestoreWait; },
            [&] { ui.ResetInputWaits(); });
    auto looks = std::make_shared<int>(0);
    ui.Then("twenty passes later", [looks] { return ++*looks > Passes; }, [&] {
        waits = ui.InputWaitsSinceReset();
        bench.SetStatusBytes({0x00, 0x00, 0x40});
    });
    ui.Then("the restore is done", [&] { return ui.OpenMessageBox() != nullptr; }, [&] { ui.AnswerMessageBox(IDOK); });
    ui.Then("the dialog can be closed", [&] { return ui.OpenMessageBox() == nullptr; }, [&] { ui.Close(bench.Window()); });
    bench.RunModal();
    ExpectAWaitInMostPasses(waits);
}

} // namespace
