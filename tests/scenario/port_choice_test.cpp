// The ports in real time: another port chosen in either list reopens the ports, and an input port
// that another program holds ends the application with the error.
#include "detection_support.h"

#include "harness/held_input_port.h"
#include "harness/instrument_rig.h"
#include "res/resource.h"
#include "simulator/korvane_protocol.h"
#include "testing/fault_injection.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace detection;
using harness::IdentifyText;
using harness::NotFoundText;

// Looks through what the port hands over in this call and stops at the first identity request.
// Bytes that don't parse as a device message are passed over, and the test for a value comes
// before the dereference.
bool SentIdentityRequest(winmm::VirtualOutput& port)
{
    for (const winmm::MidiBytes& message : port.TakeMessages()) {
        auto parsed = korvane::ParseDeviceMessage(message);
        if (parsed && korvane::ClassifyRequest(*parsed, 0) == korvane::Request::Identity)
            return true;
    }
    return false;
}

TEST(PortChoiceScenario, AnotherPortChosenInEitherListReopensThePortsOnIt)
{
    harness::InstrumentRig rig;
    // Added after the instrument's own ports, so the spares stand at index 1 in their lists and
    // the instrument's at 0.
    winmm::VirtualInput& spareIn = rig.ports.AddInput("Spare In");
    winmm::VirtualOutput& spareOut = rig.ports.AddOutput("Spare Out");
    harness::UpdaterBench bench;
    rig.instrument.SetClockTiming(SteadyClockPeriod);
    rig.instrument.PowerOn();

    // ASSERT_TRUE returns from this lambda only, not from the test; after a failed pick the run
    // goes on and the next step waits in vain for the change.
    auto pick = [&](int list, int index) { ASSERT_TRUE(bench.ui.Pick(bench.MainDialog(), list, index)); };
    bench.ui.Then("found", [&] { return ShowsFound(bench); }, [&] { pick(IDC_MIDI_IN, 1); }, 10s);
    bench.ui.Then("listening on the spare input",
                  [&] { return ShowsStatus(bench, NotFoundText) && spareIn.IsOpen() && !rig.toolInput.IsOpen(); },
                  [&] {
                      // Only the input was changed, so the output must be open on the instrument's
                      // port again.
                      EXPECT_TRUE(rig.toolOutput.IsOpen());
                      pick(IDC_MIDI_IN, 0);
                  });
    bench.ui.Then("found again", [&] { return ShowsFound(bench); }, [&] { pick(IDC_MIDI_OUT, 1); }, 10s);
    // The clock still comes in, but the identity requests go out on the spare output, unanswered.
    bench.ui.Then("asking on the spare output",
                  [&] {
                      // The order matters: && reads the spare port's messages only once the text
                      // is right and the old output is closed.
                      return ShowsStatus(bench, IdentifyText) && !rig.toolOutput.IsOpen() &&
                             SentIdentityRequest(spareOut);
                  },
                  [&] { pick(IDC_MIDI_OUT, 0); }, 10s);
    bench.ui.Then("found on the instrument's ports once more", [&] { return ShowsFound(bench); },
                  [&] { bench.ui.Close(bench.MainDialog()); }, 10s);
    bench.ui.Run([] { mfc::RunApplication(); });

    // The last picks in both lists were 0; the spare ports' 1 must not remain.
    EXPECT_EQ(bench.settings.SavedInPort(), 0);
    EXPECT_EQ(bench.settings.SavedOutPort(), 0);
}

TEST(PortChoiceScenario, AnInputPortInUseShowsTheErrorAndEndsWithoutSettingsOrOutput)
{
    harness::InstrumentRig rig;
    harness::UpdaterBench bench;
    // Port 0 is taken before the run and stays so until the test ends. No step closes a dialog:
    // after OK on the error, Run has to return by itself.
    harness::InputPortHeldElsewhere heldElsewhere(0);
    rig.instrument.PowerOn();

    bench.ui.Then("the error is shown", [&] { return bench.ui.OpenMessageBox() != nullptr; },
                  [&] { bench.ui.AnswerMessageBox(IDOK); });
    bench.ui.Run([] { mfc::RunApplication(); });

    ASSERT_EQ(bench.ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(bench.ui.MessageBoxes()[0].text, "Error: The selected MIDI Input device already in use.\n"
                                               "Please close the software that is using this device and try again.");
    EXPECT_EQ(bench.MainDialog(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(bench.settings.SettingsFile()));
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::OutOpen), 0u) << "the output is opened only after the input";
}

} // namespace
