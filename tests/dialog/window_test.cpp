// The dialog object and its window: what construction leaves, what initialisation shows, the first
// tick, and the icon drawn while minimised.
#include "dialog_fixture.h"

#include "res/updater_resources.h"
#include "window/resources.h"

namespace {

using namespace dialog_test;

// The ports exist before a dialog is built, and the two pointers let a test ask whether the dialog
// has opened them.
class MainWindow : public DialogFixture {
protected:
    void SetUp() override
    {
        input = &ports.AddInput("Korvane In");
        output = &ports.AddOutput("Korvane Out");
    }
};

TEST_F(MainWindow, ConstructionOpensNoPortAndInitialisationShowsIdentifyWithNoPortOpen)
{
    // Built by hand, not through OpenDialog, so the members can be read before Open runs
    // OnInitDialog.
    dialog = std::make_unique<harness::DialogUnderTest>();
    EXPECT_EQ(dialog->m_state, StateIdentify);
    EXPECT_EQ(dialog->m_lastClockTick, 0u);
    EXPECT_EQ(dialog->m_outPort, -1);
    EXPECT_TRUE(dialog->m_backupMessages.empty());
    EXPECT_TRUE(dialog->m_firmwareMessages.empty());
    EXPECT_TRUE(dialog->m_statusBytes.empty());
    EXPECT_TRUE(dialog->m_deviceInfo.serial.empty());

    ASSERT_TRUE(dialog->Open());
    EXPECT_EQ(bench.ui.Text(Window(), IDC_STATUS), IdentifyText);
    EXPECT_EQ(bench.ui.PictureId(Window(), IDC_PICTURE), IDB_CONNECTED);
    EXPECT_EQ(bench.ui.Control(Window(), IDC_PROGRESS).rangeHigh, 1000);
    EXPECT_FALSE(input->IsOpen());
    EXPECT_FALSE(output->IsOpen());

    const window::WindowView view = bench.ui.View(Window());
    EXPECT_NE(view.bigIcon, nullptr);
    EXPECT_EQ(view.smallIcon, view.bigIcon);
    // This must stop the test on a shorter menu: size() - 2 is unsigned and would wrap round to a
    // huge index.
    ASSERT_GE(view.systemMenu.size(), 2u);
    const window::MenuItem& separator = view.systemMenu[view.systemMenu.size() - 2];
    const window::MenuItem& about = view.systemMenu.back();
    EXPECT_EQ(separator.flags, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(about.flags, static_cast<UINT>(MF_STRING));
    EXPECT_EQ(about.id, IDM_ABOUTBOX);
    EXPECT_EQ(about.text, "&About Quellin Studio...");
}

TEST_F(MainWindow, WithoutTheAboutTextTheSystemMenuGetsNeitherSeparatorNorAboutItem)
{
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "string missing" : "string empty");
        // A copy, so removing or blanking the string leaves the shared resources intact for the
        // other tests.
        window::ResourceModule module = UpdaterResources();
        if (missing)
            module.strings.erase(IDS_ABOUTBOX);
        else
            module.strings[IDS_ABOUTBOX] = "";
        window::SetApplicationModule(&module);
        OpenDialog();
        const std::vector<window::MenuItem> menu = bench.ui.View(Window()).systemMenu;
        EXPECT_EQ(menu.size(), 1u);
        // EXPECT_EQ above does not end the test, so the empty check has to guard menu[0].
        EXPECT_TRUE(!menu.empty() && menu[0].id == SC_CLOSE) << "only the system's own Close";
        // The dialog goes first, while its module is still set; then the shared module is put
        // back, because the local one dies with this pass.
        dialog.reset();
        window::SetApplicationModule(&UpdaterResources());
    }
}

TEST_F(MainWindow, TheFirstTick300MsLaterFindsNoHeartbeatAndNotFoundOpensThePorts)
{
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    // One millisecond short of the period nothing may happen; the single millisecond added below
    // completes it.
    clock.Advance(TickPeriodMs - 1);
    bench.ui.PumpWaiting();
    EXPECT_EQ(dialog->m_state, StateIdentify);
    EXPECT_FALSE(input->IsOpen());

    clock.Advance(1);
    bench.ui.PumpWaiting();
    EXPECT_EQ(dialog->m_state, StateNotFound);
    EXPECT_EQ(bench.ui.Text(Window(), IDC_STATUS), NotFoundText);
    EXPECT_TRUE(input->IsOpen());
    EXPECT_TRUE(output->IsOpen());
}

TEST_F(MainWindow, MinimisedTheIconIsDrawnInTheMiddleWithTheDivisionTruncatedTowardZero)
{
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    const HICON icon = bench.ui.View(Window()).bigIcon;
    struct Case {
        int width, height, x, y;
    };
    // The expected values fit (size - 32 + 1) / 2: 160 gives 129 / 2 = 64 and 100 gives 69 / 2 =
    // 34. Width 0 gives -31 / 2 = -15, where rounding down would give -16.
    for (const Case& row : {Case{160, 100, 64, 34}, Case{0, 100, -15, 34}}) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        // The list of drawings keeps growing across the rows, so each row counts from where it
        // starts. The assertion below also ensures that back() is this row's drawing.
        const std::size_t drawn = bench.ui.IconDrawings().size();
        bench.ui.Minimize(Window(), row.width, row.height);
        bench.ui.PumpWaiting();
        ASSERT_EQ(bench.ui.IconDrawings().size(), drawn + 1);
        const headless::IconDrawing& drawing = bench.ui.IconDrawings().back();
        EXPECT_EQ(drawing.window, Window());
        EXPECT_EQ(drawing.x, row.x);
        EXPECT_EQ(drawing.y, row.y);
        EXPECT_EQ(drawing.icon, icon);
        bench.ui.Restore(Window());
        bench.ui.PumpWaiting();
        EXPECT_EQ(bench.ui.IconDrawings().size(), drawn + 1) << "not minimised, the dialog paints as usual";
    }
}

} // namespace
