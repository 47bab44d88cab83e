/*
 * Runs the application object, message boxes, file dialogs, the wait cursor, the system menu,
 * minimised painting, GDI+ sessions and CString against a scripted window system. Tests on the
 * Framework fixture first queue an answer or a step where a call would wait for the user, then
 * make the call inside ui.Run, and finally compare what the scripted side recorded. The others
 * build only what they need, so that one of them can run with no application object at all.
 */
#include "test_dialogs.h"

#include "mfc/controls.h"
#include "mfc/file_dialog.h"
#include "mfc/message_box.h"
#include "mfc/wait_cursor.h"
#include "mfc/win_app.h"
#include "res/resource.h"
#include "script/scripted_headless.h"
#include "window/gdiplus.h"
#include "window/message_loop.h"
#include "window/painting.h"
#include "window/window_functions.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(Application, IsNamedAfterTheExecutableAndRunsItsInitInstanceOnTheCallingThread)
{
    // Constructing the object is enough to make it the one AfxGetApp() finds. It is local to the
    // test on purpose: one with static storage would still exist when the next test, which expects
    // none, runs in the same process.
    struct CCountingApp : CWinAppEx {
        CCountingApp() : CWinAppEx(TRUE) {}
        BOOL InitInstance() override
        {
            ++runs;
            threadObject = AfxGetThread();
            // FALSE ends the application after its initialisation, so RunApplication() returns
            // without entering a message loop.
            return FALSE;
        }
        int runs = 0;
        CWinThread* threadObject = nullptr;
    } application;
    EXPECT_EQ(application.ApplicationName(), "mfc_tests");
    EXPECT_EQ(AfxGetApp(), &application);
    EXPECT_EQ(mfc::RunApplication(), 0);
    EXPECT_EQ(application.runs, 1);
    // A CWinApp is itself the CWinThread of the thread it runs on, so AfxGetThread() inside
    // InitInstance gives the application's own address.
    EXPECT_EQ(application.threadObject, &application);
}

TEST(Application, WithoutAnApplicationObjectThereIsNothingToRun) { EXPECT_EQ(mfc::RunApplication(), 1); }

// Members are destroyed in reverse order: the dialog goes first, while the application, the
// resources and the scripted window system are still there. Keep ui at the top and dialog at the
// bottom.
class Framework : public ::testing::Test {
protected:
    harness::ScriptedHeadless ui;
    test::TestModule resources;
    CWinApp application{"Quellin Test"};
    test::CRoutingDlg dialog;

    void SetUp() override
    {
        ASSERT_TRUE(dialog.Create(test::RoutingDialogId));
        application.m_pMainWnd = &dialog;
    }
};

TEST_F(Framework, AfxMessageBoxIsOwnedByTheMainWindowAndTitledWithTheApplicationName)
{
    bool ownerDisabled = false;
    // The step has to be queued before the box opens, since AfxMessageBox does not return until it
    // is answered. The owner's state is read before the answer, because the owner is enabled again
    // once the box has closed.
    ui.Then("the box is open", [&] { return ui.OpenMessageBox() != nullptr; },
            [&] {
                ownerDisabled = !dialog.IsWindowEnabled();
                ui.AnswerMessageBox(IDNO);
            });
    int answer = 0;
    ui.Run([&] { answer = AfxMessageBox("Try Again?", MB_YESNO, 0); });
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(dialog.IsWindowEnabled());
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].caption, "Quellin Test");
    EXPECT_EQ(ui.MessageBoxes()[0].type, MB_YESNO);
}

TEST_F(Framework, FileDialogTakesTheFrameworkFilterAndTitleAndGivesThePath)
{
    ui.QueueFileDialogAnswer("/home/user/new.kv512bak");
    CFileDialog save(FALSE, "kv512bak", "*.kv512bak", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "KV512 Backup Files (*.kv512bak)|*.kv512bak|", nullptr, 0, TRUE);
    INT_PTR saved = 0;
    ui.Run([&] { saved = save.DoModal(); });
    EXPECT_EQ(saved, IDOK);
    EXPECT_STREQ(save.GetPathName(), "/home/user/new.kv512bak");

    // No path stands for a user who cancels. The request is recorded all the same, which is why
    // two are expected below.
    ui.QueueFileDialogAnswer(std::nullopt);
    CFileDialog open(TRUE, "kv512fw", "*.kv512fw", 6, nullptr, nullptr, 0, TRUE);
    // The title goes straight into the OPENFILENAME structure, so it has to be set before
    // DoModal() hands that structure on.
    open.GetOFN().lpstrTitle = "Select Firmware File";
    INT_PTR opened = 0;
    ui.Run([&] { opened = open.DoModal(); });
    EXPECT_EQ(opened, IDCANCEL);

    ASSERT_EQ(ui.FileDialogs().size(), 2u);
    const window::FileDialogRequest& asked = ui.FileDialogs()[0].request;
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.title, "");
    EXPECT_EQ(asked.defaultExtension, "kv512bak");
    EXPECT_EQ(asked.initialName, "*.kv512bak");
    // OFN_HIDEREADONLY (4) and OFN_OVERWRITEPROMPT (2) make 6; the mask lets other flags be set
    // beside them.
    EXPECT_EQ(asked.flags & 6u, 6u);
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].description, "KV512 Backup Files (*.kv512bak)");
    EXPECT_EQ(asked.filters[0].pattern, "*.kv512bak");
    const window::FileDialogRequest& firmware = ui.FileDialogs()[1].request;
    EXPECT_TRUE(firmware.open);
    EXPECT_EQ(firmware.title, "Select Firmware File");
    EXPECT_TRUE(firmware.filters.empty());
}

TEST_F(Framework, TheWaitCursorShowsWhileAnyCursorObjectLives)
{
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
        }
        EXPECT_TRUE(ui.IsWaitCursorShown());
    }
    EXPECT_FALSE(ui.IsWaitCursorShown());
    // Two objects, one showing: the inner one neither shows the cursor a second time nor takes it
    // away when it ends.
    EXPECT_EQ(ui.WaitCursorShownCount(), 1);
}

TEST_F(Framework, SystemMenuItemsAppendedAreChosenAsSystemCommands)
{
    // FALSE asks for the window's own copy of the menu, which may be changed; TRUE would put the
    // standard menu back.
    CMenu* menu = dialog.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    CString text;
    ASSERT_TRUE(text.LoadString(IDS_ABOUTBOX));
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, text);
    std::vector<window::MenuItem> items = ui.View(dialog).systemMenu;
    // One entry was there before, so the separator is at index 1 and the new item at index 2.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].flags, MF_SEPARATOR);
    EXPECT_EQ(items[2].id, IDM_ABOUTBOX);
    EXPECT_EQ(items[2].text, "&About Quellin Studio...");
    EXPECT_TRUE(ui.ChooseSystemMenuItem(dialog, IDM_ABOUTBOX));
    EXPECT_FALSE(ui.ChooseSystemMenuItem(dialog, 0x20)) << "not in the menu";
    ui.PumpWaiting();
    // The log holds the command in decimal. Had the refused 0x20 been delivered as well, the last
    // entry would read "syscommand 32".
    EXPECT_EQ(dialog.log.back(), "syscommand 16");
}

TEST_F(Framework, AMinimisedWindowIsRepaintedAndDrawsIntoItsPaintContext)
{
    HICON icon = application.LoadIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    // Clears out what creating the dialog left in the queue, so that the first message found after
    // Minimize is the paint it caused.
    ui.PumpWaiting();
    ui.Minimize(dialog, 160, 100);
    EXPECT_TRUE(dialog.IsIconic());
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    {
        // The block matters: beginning the paint marks the window as up to date and the destructor
        // ends the paint. Without a CPaintDC, the last check would find WM_PAINT again.
        CPaintDC paint(&dialog);
        RECT client;
        dialog.GetClientRect(&client);
        // Centres the icon, rounding to the nearest pixel. With a 32-pixel icon in 160 by 100:
        // (160 - 32 + 1) / 2 = 64 and (100 - 32 + 1) / 2 = 34.
        int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
        paint.DrawIcon(x, y, icon);
    }
    ASSERT_EQ(ui.IconDrawings().size(), 1u);
    EXPECT_EQ(ui.IconDrawings()[0].x, 64);
    EXPECT_EQ(ui.IconDrawings()[0].y, 34);
    EXPECT_EQ(ui.IconDrawings()[0].icon, icon);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) << "the paint is done";
}

TEST(Gdiplus, EverySessionStartedCanBeShutDown)
{
    Gdiplus::GdiplusStartupInput input;
    std::uintptr_t first = 0;
    std::uintptr_t second = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&first, &input, nullptr), Gdiplus::Ok);
    ASSERT_EQ(Gdiplus::GdiplusStartup(&second, &input, nullptr), Gdiplus::Ok);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(Gdiplus::OpenSessionCount(), 2);
    Gdiplus::GdiplusShutdown(first);
    // The same token again must change nothing: the count stays at 1 instead of falling to 0 while
    // the second session is open.
    Gdiplus::GdiplusShutdown(first);
    EXPECT_EQ(Gdiplus::OpenSessionCount(), 1);
    Gdiplus::GdiplusShutdown(second);
    EXPECT_EQ(Gdiplus::OpenSessionCount(), 0);
}

TEST(CString, FormatsAndLoadsFromTheApplicationsStrings)
{
    test::TestModule resources;
    CString text;
    text.Format("Found Korvane: rev%s, Firmware v%s, Serial: %s", "1.2", "3.5", "0001-0203");
    EXPECT_STREQ(text, "Found Korvane: rev1.2, Firmware v3.5, Serial: 0001-0203");
    EXPECT_TRUE(text.LoadString(IDS_ABOUTBOX));
    EXPECT_STREQ(text, "&About Quellin Studio...");
    // With the string gone, LoadString must fail and also empty the text, which still holds the
    // About caption from the load before.
    resources.module.strings.erase(IDS_ABOUTBOX);
    EXPECT_FALSE(text.LoadString(IDS_ABOUTBOX));
    EXPECT_TRUE(text.IsEmpty());
}

} // namespace
