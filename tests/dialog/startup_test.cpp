// Start-up's one handler: a failure while the dialog is built, run or torn down shows "Error: "
// with the failure's text, and the application ends; only a close by the user writes the settings.
#include "harness/updater_bench.h"
#include "kernel/kernel_object.h"
#include "midi/MIDIExceptions.h"
#include "testing/fault_injection.h"
#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test arranges its fault and its script steps first and only then runs the whole
// application, because Run returns after the application has ended. The checks therefore look at
// what is left behind: the recorded boxes, the settings file and the ports.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        input = &ports.AddInput("Korvane In");
        output = &ports.AddOutput("Korvane Out");
    }

    // Runs the application; the first box is answered with OK once `beforeAnswer` has run.
    void RunAnsweringTheBox(const std::function<void()>& beforeAnswer = [] {})
    {
        // This step has to be queued before Run: the box blocks the application's own code, so the
        // answer can only come from the script while the box is waiting.
        bench.ui.Then("a box is shown", [&] { return bench.ui.OpenMessageBox() != nullptr; }, [&] {
            beforeAnswer();
            bench.ui.AnswerMessageBox(IDOK);
        });
        bench.ui.Run([] { mfc::RunApplication(); });
    }

    std::vector<std::string> BoxTexts() const
    {
        // Comparing the complete list also proves the number of boxes: a second error box would
        // make the test fail.
        std::vector<std::string> texts;
        for (const headless::MessageBoxRecord& box : bench.ui.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Declared before the bench, so the ports exist before the application object does and are
    // destroyed after it.
    winmm::VirtualPorts ports;
    harness::UpdaterBench bench;
    winmm::VirtualInput* input = nullptr;
    winmm::VirtualOutput* output = nullptr;
};

TEST_F(StartUp, ADialogThatCannotBeBuiltShowsTheErrorAndEnds)
{
    std::optional<kernel::EventCreationFailure> noEvents;
    // In force before the run starts, and lifted while the box is open, so only what comes before
    // the box meets the failure.
    noEvents.emplace();
    RunAnsweringTheBox([&] { noEvents.reset(); });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string("Error: ") + midi::CMIDIInEventFailure().what()});
    EXPECT_FALSE(std::filesystem::exists(bench.settings.SettingsFile()));
}

TEST_F(StartUp, ACapabilityQueryThatFailsWhileTheListsAreFilledShowsTheSystemsTextAndWritesNoSettings)
{
    winmm::OverrideErrorText(MMSYSERR_NODRIVER, "The MIDI driver is not there.");
    ports.Fail(winmm::MidiCall::InGetDevCaps, MMSYSERR_NODRIVER);
    RunAnsweringTheBox();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: The MIDI driver is not there."});
    EXPECT_FALSE(std::filesystem::exists(bench.settings.SettingsFile()));
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::InOpen), 0u);
}

TEST_F(StartUp, AnInputThatCannotBeClosedAtTheEndShowsTheErrorAndTheApplicationStillEndsInOrder)
{
    winmm::OverrideErrorText(MMSYSERR_ERROR, "The input would not close.");
    // Script steps are taken in order, so this one is queued ahead of the box's step. The close
    // fault is set only when both ports are open, directly before the user's close.
    bench.ui.Then("the ports are open", [&] { return input->IsOpen() && output->IsOpen(); }, [&] {
        ports.Fail(winmm::MidiCall::InClose, MMSYSERR_ERROR);
        bench.ui.Close(bench.MainDialog());
    });
    RunAnsweringTheBox();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: The input would not close."});
    // The only input and the only output both have index 0; a value that was not saved would read
    // as -2.
    EXPECT_EQ(bench.settings.SavedInPort(), 0) << "the user closed the dialog, which wrote the settings";
    EXPECT_EQ(bench.settings.SavedOutPort(), 0);
    // Both ports must be closed by the end of the run although a close of the input was made to
    // fail.
    EXPECT_FALSE(input->IsOpen());
    EXPECT_FALSE(output->IsOpen());
}

} // namespace
