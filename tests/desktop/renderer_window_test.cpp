/*
 * Drives a small dialog, built from a template in memory, with real X clicks and keys, and checks
 * what reaches its procedure. TestProc notes what it is told in the Record behind g_record, which
 * the script conditions and the final checks read. A test queues its steps with Then, each a
 * condition and an action, and PumpUntil keeps the loop going until the awaited result or a
 * time-out. The message box and the file chooser open inside TestProc through posted messages, so
 * the script can work on them while that call waits.
 */
#include "desktop_fixture.h"

#include "ui/fltk/top_level_window.h"

#include "window/dialogs.h"
#include "window/file_dialog.h"
#include "window/message_box.h"
#include "window/message_ids.h"
#include "window/message_loop.h"
#include "window/resources.h"
#include "window/style_flags.h"
#include "window/system_menu.h"
#include "window/window_functions.h"

#include <FL/Fl.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Widget.H>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using desktop::ScreenRect;

constexpr WORD TestDialogId = 1;
constexpr int PressId = 1001;
constexpr int ComboId = 1002;
constexpr int TextId = 1003;
constexpr int ProgressId = 1004;
constexpr UINT OpenBoxMessage = WM_USER + 1;
constexpr UINT OpenSaveMessage = WM_USER + 2;
constexpr UINT FromThreadMessage = WM_USER + 3;
// The low four bits are clear because WM_SYSCOMMAND keeps them for the system, and the value is
// below 0xF000, where the system's own commands such as SC_CLOSE begin.
constexpr UINT AboutCommand = 0x0010;
constexpr const char* Caption = "Desktop Test";

// Built on the first call and kept until the program ends, so the address given to
// CreateDialogFromTemplate stays valid for each test's dialog.
const window::ResourceModule& Module()
{
    static const window::ResourceModule module = [] {
        window::ResourceModule built;
        window::DialogTemplate dialog;
        // In dialog units, as are the controls' rectangles: a quarter of the base width across and
        // an eighth of the base height down.
        dialog.rect = {0, 0, 200, 120};
        dialog.caption = Caption;
        dialog.fontName = "MS Shell Dlg";
        dialog.fontPoints = 8;
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
        constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
        // The order here is also the Tab order: the key test relies on Press coming right after OK
        // among the tab stops.
        dialog.controls = {
            {IDOK, "Button", "OK", 0, Child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, {10, 95, 50, 14}},
            {PressId, "Button", "Press", 0, Child | BS_PUSHBUTTON | WS_TABSTOP, 0, {70, 95, 50, 14}},
            {ComboId, "ComboBox", "", 0, Child | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, {10, 10, 100, 60}},
            {TextId, "Static", "Line one\nLine two", 0, Child | SS_CENTER, WS_EX_STATICEDGE, {10, 40, 180, 20}},
            {ProgressId, "msctls_progress32", "", 0, Child | PBS_SMOOTH | WS_BORDER, 0, {10, 70, 180, 10}},
        };
        built.dialogs[TestDialogId] = dialog;
        return built;
    }();
    return module;
}

// What the dialog was told, and what its nested boxes and choosers answered.
struct Record {
    // Control id and notification code of each WM_COMMAND, in the order of arrival.
    std::vector<std::pair<int, WORD>> commands;
    std::vector<WPARAM> systemCommands;
    int timerTicks = 0;
    int fromThread = 0;
    // Empty until MessageBoxA has returned, which is how the script knows that the box is still
    // open.
    std::optional<int> boxAnswer;
    int ticksWhileBoxOpen = 0;
    std::optional<std::string> savePath;
    // Kept apart from savePath because a cancelled chooser is an answer too, but leaves no path.
    bool saveAnswered = false;
    std::filesystem::path saveFolder;
};
// A dialog procedure has no parameter for the test's own data. TestProc dereferences this without
// a check, so it must be set for as long as the dialog can receive messages.
Record* g_record = nullptr;

LRESULT TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Record& record = *g_record;
    switch (message) {
    case WM_COMMAND:
        record.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SYSCOMMAND:
        record.systemCommands.push_back(wParam);
        return DefDlgProcA(dialog, message, wParam, lParam);
    case WM_TIMER:
        ++record.timerTicks;
        return 0;
    case FromThreadMessage:
        ++record.fromThread;
        return 0;
    case OpenBoxMessage: {
        int ticksBefore = record.timerTicks;
        // The call returns only when the box is answered. Meanwhile its loop calls TestProc again
        // for timer ticks and posted messages, and since those calls write to the same Record, the
        // difference on the next line is the number of ticks during the box.
        record.boxAnswer = MessageBoxA(dialog, "Please keep the [ Write ] button pressed.\n\nTry Again?", "Desktop Box", MB_YESNO);
        record.ticksWhileBoxOpen = record.timerTicks - ticksBefore;
        return 0;
    }
    case OpenSaveMessage: {
        char path[1024] = {};
        std::string initial = (record.saveFolder / "Backup").string();
        // std::string::copy adds no terminator. Copying at most 1023 characters into the zeroed
        // array leaves the last one zero.
        initial.copy(path, sizeof(path) - 1);
        OPENFILENAMEA request;
        request.hwndOwner = dialog;
        request.lpstrFilter = "KV512 Backup Files (*.kv512bak)\0*.kv512bak\0All Files (*.*)\0*.*\0\0";
        request.lpstrFile = path;
        request.nMaxFile = sizeof(path);
        request.lpstrTitle = "Save the backup";
        request.lpstrDefExt = "kv512bak";
        request.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
        // The same array carries the offered name in and the chosen path out.
        if (GetSaveFileNameA(&request))
            record.savePath = path;
        record.saveAnswered = true;
        return 0;
    }
    default:
        return DefDlgProcA(dialog, message, wParam, lParam);
    }
}

class RendererWindow : public desktop::DesktopTest {
protected:
    void SetUp() override
    {
        desktop::DesktopTest::SetUp();
        // A skip in the base class returns only from the base's SetUp. Without this check the code
        // below would go on and create a dialog with no renderer.
        if (IsSkipped())
            return;
        // Set before the dialog is created, because creation can already send messages to
        // TestProc.
        g_record = &record;
        dialog = window::CreateDialogFromTemplate(&Module(), TestDialogId, nullptr, TestProc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        // Destroying the dialog sends it its last messages, so the record is taken away only
        // afterwards. After a skip there is no dialog to destroy.
        if (dialog != nullptr)
            DestroyWindow(dialog);
        g_record = nullptr;
    }

    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    bool Mapped() const { return XWindowOf(dialog).has_value(); }
    bool HasCommand(int id, WORD code) const
    {
        for (auto [commandId, commandCode] : record.commands) {
            if (commandId == id && commandCode == code)
                return true;
        }
        return false;
    }
    // The open box or chooser, once the X server shows it drawn.
    HWND TopLevelOfKind(window::WindowKind kind) const
    {
        for (HWND top : window::TopLevelWindows()) {
            auto view = window::Describe(top);
            if (!view || view->kind != kind || !view->visible)
                continue;
            if (auto shown = XWindowOf(top); shown && desktop::IsDrawn(shown->rect))
                return top;
        }
        return nullptr;
    }
    void Click(HWND control)
    {
        auto [x, y] = CentreOf(control);
        EXPECT_TRUE(desktop::ClickAt(x, y));
    }
    // Puts the pointer on an empty spot of the dialog, so that keys go to it.
    void PointIntoDialog()
    {
        ScreenRect rect = OnScreen(dialog);
        // Five pixels inside the lower right corner is free: the template's controls end at 190 of
        // 200 units across and 109 of 120 down.
        EXPECT_TRUE(desktop::ClickAt(rect.x + rect.width - 5, rect.y + rect.height - 5));
    }
    // The text is read only when the expectation fails, that is, when there is one.
    void Expect(const std::optional<std::string>& failure) { EXPECT_FALSE(failure) << *failure; }

    Record record;
    HWND dialog = nullptr;
};

TEST_F(RendererWindow, TheWindowHasTheTemplatesSizeAndAnXClickReachesTheButtonsHandler)
{
    // The base units depend on the font found on the machine, so a range is accepted and the sizes
    // below are worked out from the measured values.
    window::BaseUnits units = ui->DialogBaseUnits();
    EXPECT_GE(units.x, 5);
    EXPECT_LE(units.x, 7);
    EXPECT_GE(units.y, 12);
    EXPECT_LE(units.y, 15);
    EnableWindow(Item(IDOK), FALSE);
    Expect(ui->Run([&] {
        ui->Then("the dialog is on the screen", [&] { return Mapped(); }, [&] {
            desktop::XWindow shown = *XWindowOf(dialog);
            // With base units of 6 by 13 the window is 200 * 6 / 4 = 300 pixels wide and 120 * 13
            // / 8 = 195 high.
            EXPECT_EQ(shown.rect.width, 200 * units.x / 4);
            EXPECT_EQ(shown.rect.height, 120 * units.y / 8);
            // A click on the disabled OK first: it must not arrive, the later one on Press must.
            Click(Item(IDOK));
            Click(Item(PressId));
        });
        ui->PumpUntil(dialog, [&] { return HasCommand(PressId, BN_CLICKED); }, 10s, "the click on Press");
    }));
    // This says something only because the click on Press came later and has arrived: a click on
    // OK would have been reported by then.
    EXPECT_FALSE(HasCommand(IDOK, BN_CLICKED));
}

TEST_F(RendererWindow, PickingFromTheOpenListReportsTheChoice)
{
    HWND combo = Item(ComboId);
    // Index -1 appends, so the list keeps this order and Port B has index 1.
    for (const char* text : {"Port A", "Port B", "Port C"})
        SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    int rowHeight = ui->DialogBaseUnits().y + 3;
    Expect(ui->Run([&] {
        ui->Then("the dialog is on the screen", [&] { return Mapped(); }, [&] { Click(combo); });
        // FLTK holds a grab while a pop-up is open, which serves as the sign that the list can be
        // clicked.
        ui->Then("the list is open", [] { return Fl::grab() != nullptr; }, [&] {
            ScreenRect box = OnScreen(combo);
            int closedHeight = ui->DialogBaseUnits().y + 8;
            // Aims at the middle of the second row. With a base height of 13 the closed box is 21
            // pixels high and a row 16, so the click lands 21 + 1 + 16 + 8 = 46 pixels below the
            // box's top, on Port B.
            EXPECT_TRUE(desktop::ClickAt(box.x + 20, box.y + closedHeight + 1 + rowHeight + rowHeight / 2));
        });
        ui->PumpUntil(dialog, [&] { return HasCommand(ComboId, CBN_SELCHANGE); }, 10s, "the pick in the list");
    }));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(RendererWindow, TheProgressBarIsDrawnAgainOnlyWhenItsPositionMoves)
{
    HWND progress = Item(ProgressId);
    SendMessageA(progress, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
    SendMessageA(progress, PBM_SETPOS, 300, 0);
    fltk_ui::TopLevelWindow* shown = ui->Screen().WindowOf(dialog);
    ASSERT_NE(shown, nullptr);
    Fl_Progress* found = nullptr;
    // The progress bar is found by its FLTK type, since damage() has to be read from the widget
    // itself.
    for (int i = 0; i < shown->children() && found == nullptr; ++i)
        found = dynamic_cast<Fl_Progress*>(shown->child(i));
    ASSERT_NE(found, nullptr);
    Fl_Widget& bar = *found;
    Expect(ui->Run([&] {
        // Showing the window and the first position both ask for drawing. That must be done before
        // the test goes on, or the old damage could not be told from new.
        ui->PumpUntil(dialog, [&] { return Mapped() && shown->damage() == 0; }, 10s, "the dialog drawn");
    }));
    // A loop that sets the same position on every pass, as the backup does.
    for (int pass = 0; pass < 3; ++pass)
        SendMessageA(progress, PBM_SETPOS, 300, 0);
    SendMessageA(progress, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
    // The script has ended and no loop runs here, so a redraw asked for by the messages above
    // would still show in damage().
    EXPECT_EQ(bar.damage(), 0);
    EXPECT_EQ(shown->damage(), 0);
    SendMessageA(progress, PBM_SETPOS, 301, 0);
    // One step is enough, even where it is less than a pixel: at a base width of 6 the bar is 270
    // pixels wide for 1000 steps.
    EXPECT_NE(bar.damage(), 0);
    SendMessageA(progress, PBM_SETPOS, 301, 0);
    EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 301);
}

TEST_F(RendererWindow, KeysGoToTheDialogAndTheWindowNeverClosesItself)
{
    // Gives Tab a known start, from which the next stop is Press.
    SetFocus(Item(IDOK));
    Expect(ui->Run([&] {
        ui->Then("the dialog is on the screen", [&] { return Mapped(); }, [&] {
            PointIntoDialog();
            EXPECT_TRUE(desktop::PressKeys("Tab"));
        });
        ui->Then("Tab moved the dialog's focus", [&] { return GetFocus() == Item(PressId); }, [&] {
            EXPECT_TRUE(desktop::PressKeys("Escape"));
        });
        // Escape reaches the dialog's key filter, which makes it IDCANCEL; FLTK itself hides nothing.
        ui->Then("Escape went through the key filter", [&] { return HasCommand(IDCANCEL, BN_CLICKED); }, [&] {
            EXPECT_TRUE(Mapped());
            EXPECT_TRUE(desktop::PressKeys("alt+F4"));
        });
        ui->PumpUntil(dialog, [&] { return !record.systemCommands.empty(); }, 10s, "Alt+F4");
    }));
    // The low four bits belong to the system and are masked off before the comparison.
    EXPECT_EQ(record.systemCommands.front() & 0xFFF0, SC_CLOSE);
}

TEST_F(RendererWindow, TheSystemMenuOpensOnTheBackgroundAndChoosesItsItem)
{
    HMENU menu = GetSystemMenu(dialog, FALSE);
    ASSERT_NE(menu, nullptr);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, AboutCommand, "&About Desktop Test...");
    int rowHeight = ui->DialogBaseUnits().y + 3;
    // Declared outside the script because the second step works out the item's place from where
    // the first one clicked.
    int menuX = 0, menuY = 0;
    Expect(ui->Run([&] {
        ui->Then("the dialog is on the screen", [&] { return Mapped(); }, [&] {
            ScreenRect rect = OnScreen(dialog);
            // This spot is below and to the right of the controls, so button 3, the right one,
            // hits the bare background.
            menuX = rect.x + rect.width - 30;
            menuY = rect.y + rect.height - 12;
            EXPECT_TRUE(desktop::ClickAt(menuX, menuY, 3));
        });
        ui->Then("the menu is open", [] { return Fl::grab() != nullptr; }, [&] {
            // Close, a separator, then the About item (the menu moves up when it would leave the screen).
            ScreenRect menuArea{menuX, menuY, 50, 3 * rowHeight + 2};
            EXPECT_GT(desktop::DistinctColours(menuArea), 2);
            // The separator takes a full row here. With rows of 16 pixels the click is 1 + 32 + 8
            // = 41 below the menu's top, the middle of the third row.
            EXPECT_TRUE(desktop::ClickAt(menuX + 10, menuY + 1 + 2 * rowHeight + rowHeight / 2));
        });
        ui->PumpUntil(dialog, [&] { return !record.systemCommands.empty(); }, 10s, "the About item");
    }));
    // An item added to the system menu arrives as WM_SYSCOMMAND with its own id, not as
    // WM_COMMAND.
    EXPECT_EQ(record.systemCommands.front(), AboutCommand);
}

TEST_F(RendererWindow, AMessageBoxIsAWindowOfTheSameLoop)
{
    SetTimer(dialog, 7, 100, nullptr);
    std::thread poster;
    Expect(ui->Run([&] {
        // Posted, not called: MessageBoxA would hold up this step until the box is answered, and
        // the steps that answer it come later.
        ui->Then("the dialog is on the screen", [&] { return Mapped(); }, [&] { PostMessageA(dialog, OpenBoxMessage, 0, 0); });
        ui->Then("the box is on the screen", [&] { return TopLevelOfKind(window::WindowKind::MessageBox) != nullptr; }, [&] {
            poster = std::thread([&] { PostMessageA(dialog, FromThreadMessage, 0, 0); });
        });
        // Timer ticks and a message posted from another thread go on while the box waits.
        int ticksAtOpen = 0;
        ui->Then("the box has been open a while", [&] {
            // Zero means not yet noted, and the added 1 keeps the value from being zero when no
            // tick has come so far. With 4 ticks at the first look it becomes 5, and the condition
            // holds from 8 ticks on.
            if (ticksAtOpen == 0)
                ticksAtOpen = record.timerTicks + 1;
            return record.fromThread == 1 && record.timerTicks >= ticksAtOpen + 3;
        }, [&] {
            HWND box = TopLevelOfKind(window::WindowKind::MessageBox);
            desktop::XWindow shown = *XWindowOf(box);
            EXPECT_GT(desktop::DistinctColours(ScreenRect{shown.rect.x + 5, shown.rect.y + 5, shown.rect.width - 10, 30}), 2)
                << "the box's text is drawn";
            EXPECT_FALSE(desktop::Screenshot("message_box", shown.rect).empty());
            // The renderer lays out the box's buttons itself and they have no handle, so the
            // button is found by its label.
            auto yes = WidgetCentre(box, "&Yes");
            ASSERT_TRUE(yes);
            EXPECT_TRUE(desktop::ClickAt(yes->first, yes->second));
        });
        ui->PumpUntil(dialog, [&] { return record.boxAnswer.has_value(); }, 10s, "the box's answer");
    }));
    // A thread still joinable when destroyed would end the program. If the script failed before
    // the box appeared, there is none to join.
    if (poster.joinable())
        poster.join();
    EXPECT_EQ(record.boxAnswer, IDYES);
    EXPECT_GE(record.ticksWhileBoxOpen, 3);
}

TEST_F(RendererWindow, TheFileChooserAddsTheExtensionAndAsksBeforeReplacing)
{
    record.saveFolder = std::filesystem::temp_directory_path() / ("qs_desktop_" + std::to_string(::getpid()));
    std::filesystem::create_directories(record.saveFolder);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // chooser opens.
    std::ofstream(record.saveFolder / "old.kv512bak") << "kept";
    Expect(ui->Run([&] {
        ui->Then("the dialog is on the screen", [&] { return Mapped(); }, [&] { PostMessageA(dialog, OpenSaveMessage, 0, 0); });
        ui->Then("the chooser is on the screen", [&] { return TopLevelOfKind(window::WindowKind::FileDialog) != nullptr; }, [&] {
            desktop::XWindow shown = *XWindowOf(TopLevelOfKind(window::WindowKind::FileDialog));
            EXPECT_EQ(shown.title, "Save the backup");
            EXPECT_FALSE(desktop::Screenshot("file_chooser", shown.rect).empty());
            // The pointer brings the keyboard to the chooser, whose name field has the focus:
            // replace the offered name by one that exists.
            EXPECT_TRUE(desktop::MovePointer(shown.rect.x + shown.rect.width / 2, shown.rect.y + 5));
            EXPECT_TRUE(desktop::PressKeys("ctrl+a"));
            EXPECT_TRUE(desktop::PressKeys("BackSpace"));
        });
        // The condition holds at once; the step only gives the typing a turn of its own after the
        // clearing.
        ui->Then("the name is cleared", [] { return true; }, [&] {
            EXPECT_TRUE(desktop::TypeText("old"));
            // The name is typed without its extension. The chooser has to make old.kv512bak of it,
            // which exists, and so ask.
            EXPECT_TRUE(desktop::PressKeys("Return"));
        });
        ui->Then("the question is asked", [&] {
            HWND chooser = TopLevelOfKind(window::WindowKind::FileDialog);
            // The question belongs to the chooser's own window, so it is recognised by the focus
            // resting on its No button. The null checks come first because a std::string must not
            // be made from a null label.
            return chooser != nullptr && Fl::focus() != nullptr && Fl::focus()->label() != nullptr &&
                   std::string(Fl::focus()->label()) == "&No";
        }, [&] {
            desktop::XWindow shown = *XWindowOf(TopLevelOfKind(window::WindowKind::FileDialog));
            EXPECT_FALSE(desktop::Screenshot("file_chooser_replace_question", shown.rect).empty());
            // The focus is on No, so Return would refuse; the letter picks Yes.
            EXPECT_TRUE(desktop::PressKeys("y"));
        });
        ui->PumpUntil(dialog, [&] { return record.saveAnswered; }, 10s, "the chooser's answer");
    }));
    // The full path shows both that the extension was added and that the replacement was accepted.
    EXPECT_EQ(record.savePath, (record.saveFolder / "old.kv512bak").string());
    std::filesystem::remove_all(record.saveFolder);
}

} // namespace
