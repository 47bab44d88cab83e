// Detection in real time: the road from start to found, losing the instrument, and a clock at a
// wrong rate.
#include "detection_support.h"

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

// The steps are queued first and run in order once Run starts the application; each one takes its
// readings and hands over to the next. The instrument is already on with a steady clock before the
// run, so the dialog must get from start to found without any help from the user.
TEST(DetectionScenario, StartIdentifyNotFoundWithPortsOpenOneStopIdentifyIdentityRequestFound)
{
    harness::InstrumentRig rig;
    harness::UpdaterBench bench;
    rig.instrument.SetClockTiming(SteadyClockPeriod);
    rig.instrument.PowerOn();

    bool portsOpenInNotFound = false;
    // Starts at -1 so that a step that never ran can't pass for the expected 0.
    int stopsOnEnteringNotFound = -1;
    std::vector<std::string> texts;
    korvane::MessageList received;
    bench.ui.Then("StateNotFound", [&] { return ShowsStatus(bench, NotFoundText); }, [&] {
        portsOpenInNotFound = rig.toolInput.IsOpen() && rig.toolOutput.IsOpen();
        stopsOnEnteringNotFound = rig.instrument.MidiStopCount();
    });
    bench.ui.Then("found", [&] { return ShowsFound(bench); }, [&] {
        // Both lists are copied before Close, so nothing shown or sent while the dialog closes can
        // get into the comparisons after the run.
        texts = bench.ui.TextHistory(bench.MainDialog(), IDC_STATUS);
        received = rig.instrument.ReceivedMessages();
        EXPECT_EQ(bench.ui.PictureId(bench.MainDialog(), IDC_PICTURE), IDB_CONNECTED);
        EXPECT_TRUE(bench.ui.IsEnabled(bench.MainDialog(), IDC_BACKUP));
        EXPECT_TRUE(bench.ui.IsEnabled(bench.MainDialog(), IDC_RESTORE));
        bench.ui.Close(bench.MainDialog());
    }, 10s);
    bench.ui.Run([] { mfc::RunApplication(); });

    EXPECT_TRUE(portsOpenInNotFound);
    EXPECT_EQ(stopsOnEnteringNotFound, 0);
    const std::string foundText = "Found Korvane: rev1.2, Firmware v1.7, Serial: 1A2B-3C4D-5E6F-7A8B-9CAD-BECF";
    // Compared whole: one fall back to not found on the way would add at least one more text and
    // fail.
    EXPECT_EQ(texts, (std::vector<std::string>{IdentifyText, NotFoundText, IdentifyText, foundText}));
    // One Stop for the first clock after the ports opened, then identity requests until the reply.
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received.front(), korvane::Message{korvane::MidiStop});
    // Index 0 is the Stop checked above. From 1 on, a message that is anything but an identity
    // request fails, a second Stop included.
    for (std::size_t i = 1; i < received.size(); ++i) {
        auto request = korvane::ParseDeviceMessage(received[i]);
        ASSERT_TRUE(request.has_value()) << "message " << i;
        EXPECT_EQ(korvane::ClassifyRequest(*request, korvane::Identity{}.instrumentId), korvane::Request::Identity);
    }
}

TEST(DetectionScenario, PoweringOffReturnsToNotFoundWhichReopensThePortsAndFindsItAgain)
{
    harness::InstrumentRig rig;
    harness::UpdaterBench bench;
    rig.instrument.SetClockTiming(SteadyClockPeriod);
    rig.instrument.PowerOn();

    std::size_t opensWhileFound = 0;
    bench.ui.Then("found", [&] { return ShowsFound(bench); }, [&] {
        // How often the input was opened on the way to found does not matter here; this count is
        // the base, and the later check asks for exactly one more opening.
        opensWhileFound = winmm::CallCount(winmm::MidiCall::InOpen);
        rig.instrument.PowerOff();
    }, 10s);
    bench.ui.Then("not found after the power went off", [&] { return ShowsStatus(bench, NotFoundText); }, [&] {
        EXPECT_EQ(winmm::CallCount(winmm::MidiCall::InOpen), opensWhileFound + 1);
        EXPECT_TRUE(rig.toolInput.IsOpen());
        EXPECT_TRUE(rig.toolOutput.IsOpen());
        EXPECT_EQ(bench.ui.PictureId(bench.MainDialog(), IDC_PICTURE), IDB_NOT_FOUND);
        EXPECT_FALSE(bench.ui.IsEnabled(bench.MainDialog(), IDC_BACKUP));
        EXPECT_FALSE(bench.ui.IsEnabled(bench.MainDialog(), IDC_RESTORE));
        rig.instrument.PowerOn();
    });
    bench.ui.Then("found again", [&] { return ShowsFound(bench); }, [&] { bench.ui.Close(bench.MainDialog()); }, 10s);
    bench.ui.Run([] { mfc::RunApplication(); });
}

// A clock outside the window never counts: each one draws a Stop and the dialog stays not found.
class WrongRate : public ::testing::TestWithParam<int> {};

TEST_P(WrongRate, EveryClockDrawsOneStopAndTheDialogStaysNotFound)
{
    harness::InstrumentRig rig;
    harness::UpdaterBench bench;
    // Four periods last 720 ms at 180 ms and 1280 ms at 320 ms, well inside the step's 10 s.
    constexpr int StopsToSee = 4;

    std::vector<std::string> texts;
    int stops = 0;
    int clocks = 0;
    // Switched on only once the ports are open, so that every clock it sends reaches the tool.
    bench.ui.Then("not found with the ports open", [&] { return ShowsStatus(bench, NotFoundText); }, [&] {
        rig.instrument.SetClockTiming(std::chrono::milliseconds(GetParam()));
        rig.instrument.PowerOn();
    });
    bench.ui.Then("several clocks have come", [&] { return rig.instrument.MidiStopCount() >= StopsToSee; }, [&] {
        // The step may be reached with more than four Stops, so the count is read again, side by
        // side with the clocks it is compared to.
        stops = rig.instrument.MidiStopCount();
        clocks = rig.clocksSent;
        texts = bench.ui.TextHistory(bench.MainDialog(), IDC_STATUS);
        bench.ui.Close(bench.MainDialog());
    }, 10s);
    bench.ui.Run([] { mfc::RunApplication(); });

    EXPECT_EQ(stops, clocks);
    // IdentifyText appears only at the start; a clock that was accepted would have brought it back
    // a second time.
    EXPECT_EQ(texts, (std::vector<std::string>{IdentifyText, NotFoundText}));
}

// One period on each side of SteadyClockPeriod's 240 ms, too fast and too slow. The value ends the
// test's name, as in EveryMs180.
INSTANTIATE_TEST_SUITE_P(DetectionScenario, WrongRate, ::testing::Values(180, 320),
                         [](const auto& info) { return "EveryMs" + std::to_string(info.param); });

} // namespace
