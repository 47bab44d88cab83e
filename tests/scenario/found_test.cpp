/*
 * Runs the application against a simulated instrument that is already on, waits up to 10 s for the
 * found status and closes the dialog, then checks what the run left behind: the full identity
 * text, a single MIDI Stop and the saved port numbers.
 */
#include "harness/instrument_rig.h"
#include "harness/updater_bench.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(FoundScenario, StartsFindsAndIdentifiesTheInstrument)
{
    harness::InstrumentRig rig;
    harness::UpdaterBench bench;
    rig.instrument.PowerOn();

    std::string foundText;
    bench.ui.Then(
        "the instrument is found and identified",
        [&] { return bench.MainDialog() != nullptr && bench.Status().rfind("Found Korvane:", 0) == 0; },
        [&] {
            // Copied before Close, since the dialog is gone when the text is compared.
            foundText = bench.Status();
            bench.ui.Close(bench.MainDialog());
        },
        10s);
    bench.ui.Run([] { mfc::RunApplication(); });

    EXPECT_EQ(foundText, "Found Korvane: rev1.2, Firmware v1.7, Serial: 1A2B-3C4D-5E6F-7A8B-9CAD-BECF");
    EXPECT_EQ(rig.instrument.MidiStopCount(), 1);
    EXPECT_EQ(bench.settings.SavedInPort(), 0);
    EXPECT_EQ(bench.settings.SavedOutPort(), 0);
}

} // namespace
