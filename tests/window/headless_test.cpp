/*
 * Tests the scripted renderer itself: how a run fails when its script and the program disagree,
 * and how queued answers reach message boxes and file dialogs. Failures surface as
 * std::runtime_error thrown out of Run or PumpUntil, through any modal call in progress, and the
 * tests look for the telling words in the message. Answers are queued before the run and used up
 * in order.
 */
#include "test_window.h"

#include "script/scripted_headless.h"
#include "window/file_dialog.h"
#include "window/message_box.h"
#include "window/message_ids.h"
#include "window/message_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// The message of the std::runtime_error that `run` throws, or "" when it throws none.
std::string FailureOf(const std::function<void()>& run)
{
    // Only std::runtime_error is turned into text; an exception of another type passes through and
    // fails the test.
    try {
        run();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(HeadlessScript, AMissedStepDeadlineEndsTheModalRunWithTheReason)
{
    harness::ScriptedHeadless ui;
    test::TestWindow owner;
    ui.Then("a condition that never holds", [] { return false; }, [] {}, 100ms);
    auto started = std::chrono::steady_clock::now();
    // MessageBoxA blocks in its own loop, so the missed deadline has to unwind through that call.
    // The checks after it make sure the box is gone and its owner is enabled again.
    std::string failure = FailureOf([&] { ui.Run([&] { MessageBoxA(owner.handle(), "stuck", "Test", MB_OK); }); });
    EXPECT_THAT(failure, HasSubstr("a condition that never holds"));
    // A loose limit: it tells a run ended by the 100 ms deadline from one that hangs, without
    // failing on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(ui.OpenMessageBox(), nullptr) << "the box was taken down on the way out";
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
}

TEST(HeadlessScript, AnUnansweredBoxEndsTheRunOnceTheScriptIsUsedUp)
{
    harness::ScriptedHeadless ui;
    // No step is queued, so there is no step deadline to miss and the idle limit is what ends the
    // wait.
    ui.SetIdleLimit(100ms);
    std::string failure = FailureOf([&] { ui.Run([&] { MessageBoxA(nullptr, "nobody answers", "Test", MB_OK); }); });
    EXPECT_THAT(failure, HasSubstr("used up"));
}

TEST(HeadlessScript, ARunThatEndsBeforeItsStepsFails)
{
    harness::ScriptedHeadless ui;
    ui.Then("never reached", [] { return false; }, [] {});
    // The body returns at once, which leaves the step pending; that leftover is the failure, and
    // its description is the message.
    EXPECT_THAT(FailureOf([&] { ui.Run([] {}); }), HasSubstr("never reached"));
}

TEST(HeadlessScript, PumpUntilFailsWithItsDescriptionWhenTheTimeIsUp)
{
    harness::ScriptedHeadless ui;
    EXPECT_THAT(FailureOf([&] { ui.PumpUntil([] { return false; }, 50ms, "the impossible"); }), HasSubstr("the impossible"));
    bool posted = false;
    test::TestWindow receiver([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        posted = posted || message == WM_USER;
        return std::nullopt;
    });
    // The post stays in the queue until PumpUntil dispatches it, which runs the handler and makes
    // the condition true.
    PostMessageA(receiver.handle(), WM_USER, 0, 0);
    ui.PumpUntil([&] { return posted; }, 1s, "the post is handled");
    EXPECT_TRUE(posted);
}

TEST(HeadlessAnswers, QueuedAnswersGoToTheNextBoxesInOrder)
{
    harness::ScriptedHeadless ui;
    ui.QueueMessageBoxAnswer(IDNO);
    ui.QueueMessageBoxAnswer(IDOK);
    int first = 0;
    int second = 0;
    // No step answers these boxes. Each takes the oldest queued answer, so the first returns IDNO
    // and the second IDOK.
    ui.Run([&] {
        first = MessageBoxA(nullptr, "Try Again?", "Test", MB_YESNO);
        second = MessageBoxA(nullptr, "Done", "Test", MB_OK);
    });
    EXPECT_EQ(first, IDNO);
    EXPECT_EQ(second, IDOK);
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.MessageBoxes()[1].text, "Done");
    EXPECT_EQ(ui.MessageBoxes()[1].answer, IDOK);
}

TEST(HeadlessAnswers, AQueuedButtonTheBoxLacksFailsTheRun)
{
    harness::ScriptedHeadless ui;
    ui.QueueMessageBoxAnswer(IDYES);
    // IDYES has the value 6, and an MB_OK box has no such button, so the answer is refused with an
    // error rather than replaced.
    EXPECT_THAT(FailureOf([&] { ui.Run([] { MessageBoxA(nullptr, "only OK", "Test", MB_OK); }); }), HasSubstr("has no button 6"));
}

TEST(HeadlessAnswers, FileDialogsAreRecordedAndAnsweredWithAPathOrCancelled)
{
    harness::ScriptedHeadless ui;
    ui.QueueFileDialogAnswer("/tmp/chosen.kv512bak");
    ui.QueueFileDialogAnswer(std::nullopt);
    // The buffer works both ways: it carries the suggested name in and the chosen path out.
    char file[260] = "*.kv512bak";
    OPENFILENAMEA request;
    // Descriptions and patterns alternate, each ended by a NUL. The literal's own terminator adds
    // the second NUL that closes the list.
    request.lpstrFilter = "Backups (*.kv512bak)\0*.kv512bak\0All\0*\0";
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrTitle = "Save the backup";
    request.lpstrDefExt = "kv512bak";
    request.Flags = OFN_OVERWRITEPROMPT;
    // Both start at the opposite of the expected result, so the checks pass only if the calls
    // really set them.
    BOOL saved = FALSE;
    BOOL opened = TRUE;
    ui.Run([&] {
        saved = GetSaveFileNameA(&request);
        opened = GetOpenFileNameA(&request);
    });
    EXPECT_TRUE(saved);
    EXPECT_STREQ(file, "/tmp/chosen.kv512bak");
    EXPECT_FALSE(opened);
    ASSERT_EQ(ui.FileDialogs().size(), 2u);
    const window::FileDialogRequest& asked = ui.FileDialogs()[0].request;
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.title, "Save the backup");
    EXPECT_EQ(asked.defaultExtension, "kv512bak");
    EXPECT_EQ(asked.initialName, "*.kv512bak");
    EXPECT_EQ(asked.flags, OFN_OVERWRITEPROMPT);
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].description, "Backups (*.kv512bak)");
    EXPECT_EQ(asked.filters[0].pattern, "*.kv512bak");
    EXPECT_EQ(asked.filters[1].pattern, "*");
    EXPECT_TRUE(ui.FileDialogs()[1].request.open);
    // The second request reuses the buffer, so the path chosen in the first dialog is now the
    // suggested name.
    EXPECT_EQ(ui.FileDialogs()[1].request.initialName, "/tmp/chosen.kv512bak");
}

} // namespace
