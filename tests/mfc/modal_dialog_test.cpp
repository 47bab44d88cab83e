/*
 * Checks how a dialog's modal run begins, nests, ends and fails. DoModal blocks its caller, so a
 * test that needs input first queues its steps with ui.Then, each a condition to wait for and an
 * action to take, and only then starts the run inside ui.Run. Afterwards the result, the window
 * handle and the list of top-level windows show whether the run cleaned up after itself.
 */
#include "test_dialogs.h"

#include "mfc/win_app.h"
#include "res/resource.h"
#include "script/scripted_headless.h"
#include "window/message_loop.h"
#include "window/window_view.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

class ModalDialog : public ::testing::Test {
protected:
    harness::ScriptedHeadless ui;
    test::TestModule resources;
    CWinApp application{"mfc_tests"};
    test::CRoutingDlg dialog;

    // Looked up by title at each call, and null until DoModal has created the window, so a step
    // can use it as its condition.
    HWND Routing() const { return ui.FindDialog("Routing"); }
};

TEST_F(ModalDialog, RunsUntilEndDialogAndIsGoneAfterwards)
{
    ui.Then("the dialog is up", [&] { return Routing() != nullptr; }, [&] { ui.Click(Routing(), IDOK); });
    INT_PTR result = 0;
    ui.Run([&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(window::TopLevelWindows().empty());
}

TEST_F(ModalDialog, ANestedDialogDisablesItsOwnerWhileTheOwnersMessagesGoOn)
{
    // The About box is given no parent, so it takes the main window as its owner. Without this
    // line the dialog would not be disabled while the box is open.
    application.m_pMainWnd = &dialog;
    CDialog about(IDD_ABOUTBOX);
    bool ownerDisabledInside = false;
    dialog.onGo = [&] {
        // This run nests inside the handler of the outer one. The log entry is added only once it
        // has returned, and the last step waits for that entry.
        about.DoModal();
        dialog.log.push_back("about closed");
    };
    std::thread poster;
    int ticksAtOpen = 0;
    ui.Then("the main dialog is up", [&] { return Routing() != nullptr; }, [&] { ui.Click(Routing(), test::GoButtonId); });
    ui.Then("the About box is up", [&] { return ui.FindDialog("About Quellin Studio") != nullptr; },
            [&] {
                ownerDisabledInside = !dialog.IsWindowEnabled();
                // Only ticks from here on count: if the box opens at tick 2, the next step waits
                // for tick 5.
                ticksAtOpen = dialog.ticks;
                // Posted from another thread, so the message has to pass through the queue and be
                // delivered by the About box's loop, the one then running.
                poster = std::thread([&] { dialog.PostMessage(test::WM_MINE, 5, 0); });
            });
    ui.Then("a post and ticks reached the main dialog inside the About box",
            [&] { return dialog.log.back() == "mine 5" && dialog.ticks >= ticksAtOpen + 3; },
            [&] { EXPECT_TRUE(ui.Click(ui.FindDialog("About Quellin Studio"), IDOK)); });
    ui.Then("the main dialog is back", [&] { return dialog.log.back() == "about closed"; },
            [&] {
                EXPECT_TRUE(dialog.IsWindowEnabled());
                ui.Close(Routing());
            });
    ui.Run([&] { dialog.DoModal(); });
    // The thread must be joined before its object goes out of scope, or std::terminate is called.
    poster.join();
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_EQ(about.m_nModalResult, IDOK);
    EXPECT_EQ(dialog.m_nModalResult, IDCANCEL);
}

TEST_F(ModalDialog, AnExceptionOfAHandlerLeavesTheRunAndTakesTheWindowDown)
{
    dialog.onGo = [] { throw std::runtime_error("from a handler"); };
    ui.Then("the dialog is up", [&] { return Routing() != nullptr; }, [&] { ui.Click(Routing(), test::GoButtonId); });
    // The exception passes through the nested calls of the message loop, DoModal and Run, and the
    // window has to be destroyed on the way.
    EXPECT_THROW(ui.Run([&] { dialog.DoModal(); }), std::runtime_error);
    EXPECT_TRUE(window::TopLevelWindows().empty());
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST_F(ModalDialog, AnInitialisationThatThrowsLeavesNoWindowBehind)
{
    struct CFailingDlg : test::CRoutingDlg {
        // The window already exists when OnInitDialog is called, so the failure has to destroy it
        // and leave the owner enabled.
        BOOL OnInitDialog() override { throw std::runtime_error("no ports"); }
    } failing;
    application.m_pMainWnd = &dialog;
    ASSERT_TRUE(dialog.Create(test::RoutingDialogId));
    EXPECT_THROW(failing.DoModal(), std::runtime_error);
    EXPECT_EQ(window::TopLevelWindows().size(), 1u) << "only the main dialog";
    EXPECT_TRUE(dialog.IsWindowEnabled());
    EXPECT_EQ(failing.GetSafeHwnd(), nullptr);
}

TEST_F(ModalDialog, CannotRunWhileItRunsNorWithoutItsTemplate)
{
    INT_PTR again = 0;
    dialog.onGo = [&] { again = dialog.DoModal(); };
    ui.Then("the dialog is up", [&] { return Routing() != nullptr; }, [&] { ui.Click(Routing(), test::GoButtonId); });
    ui.Then("the second run was refused", [&] { return dialog.log.back() == "go"; }, [&] { ui.Close(Routing()); });
    ui.Run([&] { dialog.DoModal(); });
    // It started as 0, so the -1 comes from the refused call, which returned at once instead of
    // starting a second loop.
    EXPECT_EQ(again, -1);
    CDialog missing(999);
    EXPECT_EQ(missing.DoModal(), -1);
}

} // namespace
