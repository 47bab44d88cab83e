/*
 * Feeds a dialog clicks, list picks, keys and sent messages and checks which handler each one
 * reaches. Input enters through the scripted window system, pumping the message loop delivers it,
 * and the dialog's log then shows in order which of its own handlers ran. Where none should run,
 * the modal result or the window's state shows what the base classes did instead.
 */
#include "test_dialogs.h"

#include "script/scripted_headless.h"
#include "window/message_loop.h"
#include "window/window_functions.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class MessageMap : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dialog.Create(test::RoutingDialogId)); }

    harness::ScriptedHeadless ui;
    test::TestModule resources;
    test::CRoutingDlg dialog;
};

TEST_F(MessageMap, EachEntryKindReachesItsHandler)
{
    // Gives the list an entry, so that there is something at index 0 to pick.
    dialog.GetDlgItem(test::ListId)->SendMessage(CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("only"));
    EXPECT_TRUE(ui.Click(dialog, test::GoButtonId));
    EXPECT_TRUE(ui.Pick(dialog, test::ListId, 0));
    // Three entries are init, go and pick. The tick comes in its own time and is counted rather
    // than logged, so it cannot disturb the comparison of the log below.
    ui.PumpUntil([&] { return dialog.log.size() == 3 && dialog.ticks > 0; }, 2s, "click, pick and a tick handled");
    EXPECT_EQ(dialog.SendMessage(test::WM_MINE, 7, 1), 43);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "go", "pick", "mine 7"}));
}

TEST_F(MessageMap, UnmatchedMessagesReachTheBaseMapsAndTheWindowsOwnHandling)
{
    dialog.SetWindowText("renamed");  // WM_SETTEXT is in no map: the window's own handling keeps the text
    EXPECT_EQ(ui.View(dialog).text, "renamed");
    EXPECT_TRUE(ui.Click(dialog, IDOK));  // IDOK is only in CDialog's map
    ui.PumpWaiting();
    EXPECT_EQ(dialog.m_nModalResult, IDOK);
    EXPECT_FALSE(dialog.IsWindowVisible()) << "an open dialog without a run hides when it ends";
}

TEST_F(MessageMap, TheCloseBoxGoesThroughTheSystemCommandToCancel)
{
    EXPECT_TRUE(ui.Close(dialog));
    ui.PumpWaiting();
    // SC_CLOSE is 0xF060, so the entry reads "syscommand 61536".
    EXPECT_EQ(dialog.log.back(), "syscommand " + std::to_string(SC_CLOSE));
    EXPECT_EQ(dialog.m_nModalResult, IDCANCEL);
}

TEST_F(MessageMap, DialogKeysPressTheDefaultButtonOrCancelUnlessTheDialogFiltersThem)
{
    struct Case {
        WPARAM key;
        bool filtered;
        int result;
    };
    // A result of -1 means that the dialog has not ended: the filter took the key before it could
    // become IDOK or IDCANCEL.
    const Case cases[] = {{VK_RETURN, false, IDOK}, {VK_ESCAPE, false, IDCANCEL}, {VK_RETURN, true, -1}, {VK_ESCAPE, true, -1}};
    for (const Case& keyCase : cases) {
        SCOPED_TRACE(std::to_string(keyCase.key) + (keyCase.filtered ? " filtered" : ""));
        test::CRoutingDlg keyed;
        keyed.filterEnterAndEscape = keyCase.filtered;
        ASSERT_TRUE(keyed.Create(test::RoutingDialogId));
        ::SetFocus(keyed.GetDlgItem(test::ListId)->GetSafeHwnd());
        // The key goes to the list, which has the focus and is no button, so Return has to find
        // the default button by way of the dialog.
        EXPECT_TRUE(ui.PressKey(keyCase.key));
        ui.PumpWaiting();
        EXPECT_EQ(keyed.m_nModalResult, keyCase.result);
        EXPECT_EQ(keyed.log, std::vector<std::string>{"init"}) << "no handler of the dialog's own ran";
    }
}

} // namespace
