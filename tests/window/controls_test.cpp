/*
 * Runs the combo box, progress bar and window wrappers against a live test dialog and compares
 * their results with what the scripted renderer saw. The fixture binds the wrappers to the
 * dialog's controls before each test, and its handler logs WM_COMMAND messages on their way
 * through. User actions are queued by the renderer, so a test pumps waiting messages before it
 * reads the log.
 */
#include "test_window.h"

#include "mfc/controls.h"
#include "script/scripted_headless.h"
#include "window/message_ids.h"
#include "window/user_input.h"

#include <gtest/gtest.h>

namespace {

// The test window's controls, bound to the control classes the updater uses.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(combo.SubclassDlgItem(test::ComboId, &dialogObject));
        ASSERT_TRUE(progress.SubclassDlgItem(test::ProgressId, &dialogObject));
    }

    // Member order matters: the renderer and the log are built before the dialog, whose handler
    // writes to the log, and they outlive it because members are destroyed in reverse.
    harness::ScriptedHeadless ui;
    std::vector<std::pair<int, WORD>> commands;
    test::TestWindow dialog{[this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_COMMAND)
            commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        // An empty result leaves the message to the normal handling, so logging changes no
        // behaviour.
        return std::nullopt;
    }};
    CWnd& dialogObject = *CWnd::FromHandle(dialog.handle());
    CComboBox combo;
    CProgressCtrl progress;
};

TEST_F(Controls, ComboItemsStayAtTheirExplicitPositionsDespiteTheSortedStyle)
{
    EXPECT_EQ(combo.InsertString(0, "zeta"), 0);
    EXPECT_EQ(combo.InsertString(1, "alpha"), 1);
    // This insert pushes "alpha" from 1 to 2. With three items the next position, 4, lies past the
    // end and is refused.
    EXPECT_EQ(combo.InsertString(1, "mid"), 1);
    EXPECT_EQ(combo.InsertString(4, "beyond the end"), CB_ERR);
    std::vector<std::string> texts;
    for (const window::ComboItem& item : ui.Control(dialog.handle(), test::ComboId).items)
        texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"zeta", "mid", "alpha"}));
}

TEST_F(Controls, ComboItemDataAndSelectionWithMinusOneForNone)
{
    combo.InsertString(0, "port 3");
    combo.InsertString(1, "port 5");
    combo.SetItemData(0, 3);
    combo.SetItemData(1, 5);
    EXPECT_EQ(combo.GetCurSel(), -1);
    // No selection gives -1, which is then passed on as an item position and yields -1 again; the
    // cast makes the unsigned item data comparable with it.
    EXPECT_EQ(static_cast<int>(combo.GetItemData(combo.GetCurSel())), -1);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(static_cast<int>(combo.GetItemData(combo.GetCurSel())), 5);
    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1) << "a position without an item selects nothing";
    EXPECT_EQ(static_cast<int>(combo.GetItemData(2)), -1);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_STREQ(text, "port 3");
}

TEST_F(Controls, PickingAnItemSelectsItAndReportsTheChangeEachTime)
{
    combo.InsertString(0, "a");
    combo.InsertString(1, "b");
    EXPECT_TRUE(ui.Pick(dialog.handle(), test::ComboId, 1));
    ui.PumpWaiting();
    EXPECT_EQ(combo.GetCurSel(), 1);
    // The item is already selected, yet picking it again must send a second CBN_SELCHANGE.
    EXPECT_TRUE(ui.Pick(dialog.handle(), test::ComboId, 1));
    ui.PumpWaiting();
    using Command = std::pair<int, WORD>;
    EXPECT_EQ(commands, (std::vector<Command>{{test::ComboId, CBN_SELCHANGE}, {test::ComboId, CBN_SELCHANGE}}));
    EXPECT_FALSE(ui.Pick(dialog.handle(), test::ComboId, 2)) << "there is no third item";
    combo.EnableWindow(FALSE);
    EXPECT_FALSE(ui.Pick(dialog.handle(), test::ComboId, 0));
}

TEST_F(Controls, ProgressKeepsItsPositionInsideTheRangeAndReportsEverySet)
{
    progress.SetRange(0, 1000);
    EXPECT_EQ(progress.SetPos(995), 0);
    EXPECT_EQ(progress.GetPos(), 995);
    progress.SetPos(2000);
    EXPECT_EQ(progress.GetPos(), 1000);
    progress.SetPos(1000);
    // The three SetPos calls account for 995, 1000 (cut from 2000) and 1000 again, so a set that
    // changes nothing is still recorded.
    EXPECT_EQ(ui.ProgressHistory(dialog.handle(), test::ProgressId), (std::vector<int>{0, 995, 1000, 1000}));
}

TEST_F(Controls, AButtonTheUserCannotReachIsNotPressed)
{
    HWND ok = GetDlgItem(dialog.handle(), IDOK);
    EXPECT_FALSE(ui.Click(dialog.handle(), test::HiddenButtonId)) << "hidden";
    EXPECT_TRUE(ui.Click(dialog.handle(), IDOK));
    EnableWindow(ok, FALSE);  // disabled after the click was queued, before it is handled
    ui.PumpWaiting();
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(ui.Click(dialog.handle(), IDOK));
    EnableWindow(ok, TRUE);
    EnableWindow(dialog.handle(), FALSE);  // as under a modal box
    EXPECT_FALSE(ui.Click(dialog.handle(), IDOK));
    EnableWindow(dialog.handle(), TRUE);
    EXPECT_TRUE(ui.Click(dialog.handle(), IDOK));
    ui.PumpWaiting();
    // Of the five clicks only the last gets through; the second was accepted but dropped when
    // handled, as its button was disabled by then.
    EXPECT_EQ(commands, (std::vector<std::pair<int, WORD>>{{IDOK, BN_CLICKED}}));
}

TEST_F(Controls, TextKeepsLineBreaksAndIsReadBackUnchanged)
{
    CWnd* hidden = dialogObject.GetDlgItem(test::HiddenButtonId);
    hidden->SetWindowText("first line\nsecond line");
    CString text;
    hidden->GetWindowText(text);
    EXPECT_STREQ(text, "first line\nsecond line");
    char shortBuffer[6];
    // Six bytes hold five characters and the terminating NUL, which the returned length leaves
    // out.
    EXPECT_EQ(hidden->GetWindowText(shortBuffer, sizeof shortBuffer), 5);
    EXPECT_STREQ(shortBuffer, "first");
}

} // namespace
