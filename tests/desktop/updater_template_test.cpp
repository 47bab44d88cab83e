#include "desktop_fixture.h"

#include "res/resource.h"
#include "res/updater_resources.h"
#include "window/dialogs.h"
#include "window/message_ids.h"
#include "window/window_functions.h"

namespace {

using namespace std::chrono_literals;

LRESULT PlainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) { return DefDlgProcA(dialog, message, wParam, lParam); }

class UpdaterTemplateOnScreen : public desktop::DesktopTest {};

// The template as it shows before the dialog's first state: the real window's frame for everything
// the updater then changes. The About box opens and closes first: a window that opens after another
// has gone must be drawn as well.
TEST_F(UpdaterTemplateOnScreen, HasItsCaptionSizePictureIconsAndStatusLine)
{
    HWND about = CreateDialogFromTemplate(&UpdaterResources(), IDD_ABOUTBOX, nullptr, PlainProc, 0);
    ASSERT_NE(about, nullptr);
    ShowWindow(about, SW_SHOW);
    auto aboutFailure = RunScript([&] {
        ui->PumpUntil([&] {
            auto shown = desktop::FindXWindow("About Quellin Studio");
            return shown && desktop::IsDrawn(shown->rect);
        }, 10s, "the About box drawn on the screen", about);
    });
    ASSERT_FALSE(aboutFailure) << *aboutFailure;
    DestroyWindow(about);

    HWND dialog = CreateDialogFromTemplate(&UpdaterResources(), IDD_UPDATER_DIALOG, nullptr, PlainProc, 0);
    ASSERT_NE(dialog, nullptr);
    window::BaseUnits units = ui->DialogBaseUnits();
    std::optional<desktop::XWindow> shown;
    auto failure = RunScript([&] {
        ui->PumpUntil([&] {
            shown = desktop::FindXWindow("Quellin Studio");
            return shown && desktop::IsDrawn(OnScreen(GetDlgItem(dialog, IDC_PICTURE)));
        }, 10s, "the dialog drawn on the screen", dialog);
    });
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(shown->rect.width, 395 * units.x / 4);
    EXPECT_EQ(shown->rect.height, 212 * units.y / 8);
    // The not-found picture fills its frame with its drawing; the status line shows its text.
    EXPECT_GT(desktop::DistinctColours(OnScreen(GetDlgItem(dialog, IDC_PICTURE))), 40);
    EXPECT_GT(desktop::DistinctColours(OnScreen(GetDlgItem(dialog, IDC_STATUS))), 2);
    for (int icon : {IDC_RESTORE_ICON, IDC_BACKUP_ICON, IDC_UPDATE_ICON})
        EXPECT_GT(desktop::DistinctColours(OnScreen(GetDlgItem(dialog, icon))), 4) << icon;
    EXPECT_FALSE(desktop::Screenshot("updater_template", shown->rect).empty());
    DestroyWindow(dialog);
}

} // namespace
