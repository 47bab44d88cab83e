/*
 * Builds the updater and about dialogs from their resource templates and checks the resulting
 * windows, then loads the bitmaps, icons and strings by id. The updater fixture registers the
 * common controls first, because its template holds a progress bar and cannot be built without
 * them. The last test shows that dependency in a process of its own, since registration lasts for
 * the whole process and earlier tests would hide it.
 */
#include "res/resource.h"
#include "res/updater_resources.h"
#include "script/scripted_headless.h"
#include "window/common_controls.h"
#include "window/dialogs.h"
#include "window/message_ids.h"
#include "window/style_flags.h"
#include "window/window_functions.h"

#include <gtest/gtest.h>

namespace {

using window::WindowKind;

// Gives each test a freshly built updater dialog. The dialog is destroyed in TearDown, while the
// renderer member still exists.
class UpdaterTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the template is built, or the creation below returns null.
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        dialog = window::CreateDialogFromTemplate(&UpdaterResources(), IDD_UPDATER_DIALOG, nullptr, DefDlgProcA, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override { DestroyWindow(dialog); }

    harness::ScriptedHeadless ui;
    HWND dialog = nullptr;
};

TEST_F(UpdaterTemplate, HasItsControlsInTabOrderWithTheirTextsAndVisibility)
{
    // Rows stand in the order of the dialog's child windows, which is also the tab order. Moving a
    // control in the template means moving its row.
    struct Expected {
        int id;
        WindowKind kind;
        const char* text;
        bool visible;
    };
    const Expected expected[] = {
        {IDOK, WindowKind::Button, "Firmware Update", true},
        {IDC_PROGRESS, WindowKind::ProgressBar, "", true},
        {IDC_BACKUP, WindowKind::Button, "Backup", true},
        {IDC_RESTORE, WindowKind::Button, "Restore", true},
        {IDC_FIRMWARE_PATH, WindowKind::Edit, "", false},
        {IDC_PICTURE, WindowKind::Static, "", true},
        {IDC_MIDI_IN, WindowKind::ComboBox, "", true},
        {IDC_MIDI_OUT, WindowKind::ComboBox, "", true},
        {IDC_STATIC, WindowKind::Static, "IN", true},
        {IDC_STATIC, WindowKind::Static, "OUT", true},
        {IDC_RESTORE_ICON, WindowKind::Static, "", true},
        {IDC_BACKUP_ICON, WindowKind::Static, "", true},
        {IDC_UPDATE_ICON, WindowKind::Static, "", true},
        {IDC_STATIC, WindowKind::Static, "MIDI PORTS", true},
        {IDC_STATUS, WindowKind::Static, "Select your MIDI in/out ports above, connect your Korvane and turn it on.", true},
        {IDC_CONTINUE, WindowKind::Button, "Continue >", false},
    };
    // Controls are matched by position rather than by id, because IDC_STATIC is shared by three
    // labels and a lookup by id could not tell them apart.
    std::vector<HWND> children = window::Children(dialog);
    // A fatal check, as the loop below indexes the table with the child's position.
    ASSERT_EQ(children.size(), std::size(expected));
    for (std::size_t i = 0; i < children.size(); ++i) {
        window::WindowView view = ui.View(children[i]);
        SCOPED_TRACE("control " + std::to_string(i));
        EXPECT_EQ(view.controlId, expected[i].id);
        EXPECT_EQ(view.kind, expected[i].kind);
        EXPECT_EQ(view.text, expected[i].text);
        EXPECT_EQ(view.visible, expected[i].visible);
        // Hidden controls are expected to be enabled too: visibility and the enabled state are
        // separate.
        EXPECT_TRUE(view.enabled);
    }
}

TEST_F(UpdaterTemplate, ShowsTheNotFoundPictureAndTheThreeIcons)
{
    window::WindowView picture = ui.Control(dialog, IDC_PICTURE);
    ASSERT_NE(picture.bitmap, nullptr);
    EXPECT_EQ(picture.bitmap->id, IDB_NOT_FOUND);
    EXPECT_EQ(picture.exStyle & WS_EX_DLGMODALFRAME, WS_EX_DLGMODALFRAME);
    const std::pair<int, UINT> icons[] = {{IDC_RESTORE_ICON, IDI_RESTORE}, {IDC_BACKUP_ICON, IDI_BACKUP}, {IDC_UPDATE_ICON, IDI_UPDATE}};
    for (auto [control, icon] : icons) {
        HICON shown = ui.Control(dialog, control).icon;
        // Fatal, because the next line reads through the handle.
        ASSERT_NE(shown, nullptr) << control;
        EXPECT_EQ(shown->id, icon);
    }
}

TEST_F(UpdaterTemplate, IsACaptionedWindowWithASystemMenuSizedFromDialogUnits)
{
    window::WindowView view = ui.View(dialog);
    EXPECT_EQ(view.text, "Quellin Studio");
    EXPECT_EQ(view.fontName, "MS Shell Dlg");
    EXPECT_EQ(view.fontPoints, 8);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u) << "WS_GROUP and WS_TABSTOP share those bits; a dialog has neither";
    EXPECT_EQ(view.exStyle, WS_EX_APPWINDOW);
    ASSERT_TRUE(view.hasSystemMenu);
    ASSERT_EQ(view.systemMenu.size(), 1u);
    EXPECT_EQ(view.systemMenu[0].id, SC_CLOSE);
    // 6 x 13 pixels per 4 x 8 dialog units, the renderer's base units, with the fractions dropped.
    RECT client;
    GetClientRect(dialog, &client);
    // 395 dialog units across give 395 * 6 / 4 = 592.5, cut to 592; 212 down give 212 * 13 / 8 =
    // 344.5, cut to 344.
    EXPECT_EQ(client.right, 592);
    EXPECT_EQ(client.bottom, 344);
    // Each edge is converted by itself. Top 167 gives 271.375 and bottom 181 gives 294.125, hence
    // 271 and 294. Converting the height of 14 alone would give 22 and put the bottom at 293.
    RECT button = ui.Control(dialog, IDOK).pixels;
    EXPECT_EQ(button.left, 244);
    EXPECT_EQ(button.top, 271);
    EXPECT_EQ(button.right, 337);
    EXPECT_EQ(button.bottom, 294);
}

TEST_F(UpdaterTemplate, FocusStartsOnTheFirstTabStopAndTabSkipsHiddenControls)
{
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
    std::vector<int> order;
    // There are five reachable tab stops, so the sixth Tab proves that the focus wraps from IDOK
    // back to IDC_BACKUP.
    for (int i = 0; i < 6; ++i) {
        // The key message is made by hand and given straight to IsDialogMessageA, so the focus
        // moves without a message loop. It is addressed to the window that has the focus at that
        // moment.
        MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
        ASSERT_TRUE(IsDialogMessageA(dialog, &tab));
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_BACKUP, IDC_RESTORE, IDC_MIDI_IN, IDC_MIDI_OUT, IDOK, IDC_BACKUP}));
}

TEST(UpdaterResources, EveryIdLoads)
{
    const window::ResourceModule* module = &UpdaterResources();
    for (UINT id : {IDB_CONNECTED, IDB_TURN_OFF, IDB_HOLD_WRITE, IDB_NOT_FOUND, IDB_INSTALLING, IDB_RESTORE, IDB_INSTALLING_ALT}) {
        HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(static_cast<WORD>(id)));
        ASSERT_NE(bitmap, nullptr) << id;
        EXPECT_EQ(bitmap->width, 400);
        EXPECT_EQ(bitmap->height, 187);
        EXPECT_EQ(bitmap->bitsPerPixel, 8);
        // Compares handles, not contents: a second load must return the very same object.
        EXPECT_EQ(LoadBitmapA(module, MAKEINTRESOURCEA(static_cast<WORD>(id))), bitmap) << "one shared bitmap per resource";
    }
    const std::pair<UINT, std::vector<int>> icons[] = {
        {IDR_MAINFRAME, {16, 24, 32, 48, 64, 256}}, {IDI_RESTORE, {16, 24, 32}}, {IDI_BACKUP, {16, 24, 32}}, {IDI_UPDATE, {32}}};
    for (const auto& [id, sizes] : icons) {
        HICON icon = LoadIconA(module, MAKEINTRESOURCEA(static_cast<WORD>(id)));
        ASSERT_NE(icon, nullptr) << id;
        std::vector<int> loaded;
        // Sizes are collected in stored order, so the comparison below also fixes the order of the
        // images within each icon.
        for (const window::IconImage& image : *icon->images)
            loaded.push_back(image.size);
        EXPECT_EQ(loaded, sizes) << id;
    }
    char text[64];
    // The length counts the ampersand and the three dots but not the terminating NUL: 21 + 3 = 24.
    EXPECT_EQ(LoadStringA(module, IDS_ABOUTBOX, text, sizeof text), 24);
    EXPECT_STREQ(text, "&About Quellin Studio...");
    // An id that is not in the module yields null for a bitmap and a length of 0 for a string.
    EXPECT_EQ(LoadBitmapA(module, MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadStringA(module, 999, text, sizeof text), 0);
}

TEST(AboutTemplate, HasTheIconTheVersionAndAnOkButton)
{
    harness::ScriptedHeadless ui;
    HWND about = window::CreateDialogFromTemplate(&UpdaterResources(), IDD_ABOUTBOX, nullptr, DefDlgProcA, 0);
    ASSERT_NE(about, nullptr);
    window::WindowView view = ui.View(about);
    EXPECT_EQ(view.text, "About Quellin Studio");
    EXPECT_FALSE(view.visible) << "the template does not ask for WS_VISIBLE";
    std::vector<HWND> children = window::Children(about);
    // Fatal, since the checks below index the children 0 to 2.
    ASSERT_EQ(children.size(), 3u);
    ASSERT_NE(ui.View(children[0]).icon, nullptr);
    EXPECT_EQ(ui.View(children[0]).icon->id, IDR_MAINFRAME);
    EXPECT_EQ(ui.View(children[1]).text, "Quellin Studio, Version 1.0");
    EXPECT_EQ(ui.View(children[2]).controlId, IDOK);
    // The mask isolates the button type from the other style bits, which would otherwise spoil the
    // comparison.
    EXPECT_EQ(ui.View(children[2]).style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    DestroyWindow(about);
}

// 0 when the updater's dialog cannot be built before the common controls are registered, and can after.
int BuildBeforeAndAfterRegistering()
{
    // This attempt has to come before the registration, which cannot be taken back within the
    // process.
    HWND before = window::CreateDialogFromTemplate(&UpdaterResources(), IDD_UPDATER_DIALOG, nullptr, DefDlgProcA, 0);
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    HWND after = window::CreateDialogFromTemplate(&UpdaterResources(), IDD_UPDATER_DIALOG, nullptr, DefDlgProcA, 0);
    // The result serves as an exit code, so either attempt going the wrong way gives 1.
    return before == nullptr && after != nullptr ? 0 : 1;
}

TEST(CommonControls, ATemplateWithAProgressBarNeedsThemRegistered)
{
    // The "threadsafe" style runs the test in a new process, where nothing has registered them yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call runs in the child process, which ends with its result; the parent only looks at the
    // exit code.
    EXPECT_EXIT(std::exit(BuildBeforeAndAfterRegistering()), ::testing::ExitedWithCode(0), "");
}

} // namespace
