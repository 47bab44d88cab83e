// The dialog's keys and its About box, in real time with the instrument found.
#include "detection_support.h"

#include "harness/instrument_rig.h"
#include "res/resource.h"
#include "window/window_functions.h"
#include "window/window_view.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace detection;

// The About box is looked up by this caption, so the text must match its title exactly.
const std::string AboutCaption = "About Quellin Studio";

// That a key did nothing cannot be waited for directly. The test therefore queues a harmless menu
// command behind the keys and, once its box is open, checks that no other dialog or box has
// appeared.
TEST(KeysScenario, EnterAndEscapePressNoButtonAndCloseNothing)
{
    harness::InstrumentRig rig;
    harness::UpdaterBench bench;
    rig.instrument.SetClockTiming(SteadyClockPeriod);
    rig.instrument.PowerOn();

    bench.ui.Then("found", [&] { return ShowsFound(bench); }, [&] {
        // Enter would press the focused Firmware Update, Escape would close the dialog.
        const window::WindowView focused = bench.ui.View(GetFocus());
        EXPECT_EQ(focused.parent, bench.MainDialog());
        // Precondition for the Enter check: unless Firmware Update has the focus, Enter pressing
        // no button would prove nothing.
        EXPECT_EQ(focused.controlId, IDOK);
        EXPECT_TRUE(bench.ui.PressKey(VK_RETURN));
        EXPECT_TRUE(bench.ui.PressKey(VK_ESCAPE));
        // Handled after both keys: by then whatever they did has happened.
        EXPECT_TRUE(bench.ui.ChooseSystemMenuItem(bench.MainDialog(), IDM_ABOUTBOX));
    }, 10s);
    bench.ui.Then("the About box is open", [&] { return bench.ui.FindDialog(AboutCaption) != nullptr; }, [&] {
        EXPECT_TRUE(bench.ui.FileDialogs().empty()) << "Enter pressed Firmware Update";
        EXPECT_TRUE(bench.ui.MessageBoxes().empty());
        EXPECT_TRUE(ShowsFound(bench)) << "the dialog is still open and found";
        // IDOK is also the id of Firmware Update in the main dialog, so the click must be aimed at
        // the About box's own window.
        bench.ui.Click(bench.ui.FindDialog(AboutCaption), IDOK);
    });
    // The main dialog is closed only once the box above it is gone.
    bench.ui.Then("the About box is closed", [&] { return bench.ui.FindDialog(AboutCaption) == nullptr; },
                  [&] { bench.ui.Close(bench.MainDialog()); });
    bench.ui.Run([] { mfc::RunApplication(); });
    EXPECT_EQ(bench.settings.SavedInPort(), 0);
}

// The instrument stays off until the About box is open, so the whole detection has to take place
// while the box is showing.
TEST(AboutScenario, TheSystemMenusAboutBoxIsModalWhileTheStatesGoOnBeneathIt)
{
    harness::InstrumentRig rig;
    harness::UpdaterBench bench;
    rig.instrument.SetClockTiming(SteadyClockPeriod);

    bench.ui.Then("the dialog is up", [&] { return bench.MainDialog() != nullptr; },
                  [&] { EXPECT_TRUE(bench.ui.ChooseSystemMenuItem(bench.MainDialog(), IDM_ABOUTBOX)); });
    bench.ui.Then("the About box is open", [&] { return bench.ui.FindDialog(AboutCaption) != nullptr; }, [&] {
        // A modal box disables its owner's input for as long as it is open.
        EXPECT_FALSE(window::IsInputEnabled(bench.MainDialog())) << "the main dialog owns the box";
        rig.instrument.PowerOn();
    });
    // The box must still be there when the instrument is found; otherwise the step could be met by
    // a detection that resumed only after it closed.
    bench.ui.Then("found beneath the About box",
                  [&] { return ShowsFound(bench) && bench.ui.FindDialog(AboutCaption) != nullptr; },
                  [&] { bench.ui.Click(bench.ui.FindDialog(AboutCaption), IDOK); }, 10s);
    bench.ui.Then("the About box is closed", [&] { return bench.ui.FindDialog(AboutCaption) == nullptr; }, [&] {
        // Closing the box must give the main dialog its input back.
        EXPECT_TRUE(window::IsInputEnabled(bench.MainDialog()));
        bench.ui.Close(bench.MainDialog());
    });
    bench.ui.Run([] { mfc::RunApplication(); });
}

} // namespace
