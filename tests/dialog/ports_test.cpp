// Port selection: the two lists from the system's devices and the saved choice, the selection
// handlers, reopening the ports, Continue, and the settings written on close.
#include "dialog_fixture.h"

#include "midi/MIDIExceptions.h"
#include "window/window_functions.h"
#include "testing/fault_injection.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace {

using namespace dialog_test;
using Posted = std::vector<WPARAM>;

struct Item {
    std::string text;
    DWORD_PTR data;
    bool operator==(const Item&) const = default;
};

// Opening the dialog is left to the tests, because it reads the devices and the settings while it
// opens: ports are added and SaveSettings is called before OpenDialog. The tests then compare the
// views of one choice that must agree: the list's selection, m_inPort or m_outPort, and the
// settings file.
class Ports : public DialogFixture {
protected:
    std::vector<Item> Items(int list) const
    {
        std::vector<Item> items;
        for (const window::ComboItem& item : bench.ui.Control(Window(), list).items)
            items.push_back(Item{item.text, item.data});
        return items;
    }
    int Selection(int list) const { return bench.ui.Control(Window(), list).selection; }

    // The user picks an item; only the list's own messages are handled, so what its handler posts
    // stays in the queue.
    void Pick(int list, int index)
    {
        ASSERT_TRUE(bench.ui.Pick(Window(), list, index));
        DispatchFor(GetDlgItem(Window(), list));
    }
    // The selection changes without a notification, as if the user had changed it unseen.
    void SelectQuietly(int list, int index)
    {
        // CB_SETCURSEL raises no CBN_SELCHANGE, so the dialog's handler does not run and m_inPort
        // or m_outPort keeps its old value until something reads the lists.
        dialog->GetDlgItem(list)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }

    // Opening the stream truncates the file, so a call replaces earlier settings, and an empty
    // optional leaves its key out altogether. The file is closed on return, before the next dialog
    // reads it.
    void SaveSettings(std::optional<int> inPort, std::optional<int> outPort)
    {
        std::filesystem::create_directories(bench.settings.SettingsFile().parent_path());
        std::ofstream file(bench.settings.SettingsFile());
        file << "[Midi]\n";
        if (outPort)
            file << "outPort=" << *outPort << "\n";
        if (inPort)
            file << "inPort=" << *inPort << "\n";
    }
};

TEST_F(Ports, TheOutListHoldsOnlyHardwarePortsInIdOrderAndSelectsTheSavedOneOrTheFirst)
{
    ports.AddOutput("Soft Synth", MOD_SYNTH);
    ports.AddOutput("Port A");
    ports.AddOutput("Port B");
    struct Case {
        std::optional<int> saved;
        int selection;
        int port;
    };
    // The synth takes id 0 but is not listed, so positions and ids differ by one: saved id 2
    // stands at position 1. Saved id 0 is the synth itself and, like a missing entry, falls back
    // to the first listed port, id 1.
    for (const Case& row : {Case{2, 1, 2}, Case{1, 0, 1}, Case{0, 0, 1}, Case{std::nullopt, 0, 1}}) {
        SCOPED_TRACE("saved outPort " + (row.saved ? std::to_string(*row.saved) : std::string("missing")));
        SaveSettings(std::nullopt, row.saved);
        OpenDialog();
        EXPECT_EQ(Items(IDC_MIDI_OUT), (std::vector<Item>{{"Port A", 1}, {"Port B", 2}}));
        EXPECT_EQ(Selection(IDC_MIDI_OUT), row.selection);
        EXPECT_EQ(dialog->m_outPort, row.port);
        // Destroyed so that the next row's dialog reads the rewritten settings while it opens.
        dialog.reset();
    }
}

TEST_F(Ports, TheInListHoldsEveryInputAtThePositionOfItsIdAndSelectsTheSavedOneOrDevice0)
{
    ports.AddInput("In Zero");
    ports.AddInput("In One");
    ports.AddInput("In Two");
    struct Case {
        std::optional<int> saved;
        int selection;
    };
    // Inputs are not filtered, so position and id agree. The ids 5 and -1 name no device and end
    // at 0, as does a missing entry.
    for (const Case& row : {Case{2, 2}, Case{5, 0}, Case{-1, 0}, Case{std::nullopt, 0}}) {
        SCOPED_TRACE("saved inPort " + (row.saved ? std::to_string(*row.saved) : std::string("missing")));
        SaveSettings(row.saved, std::nullopt);
        OpenDialog();
        EXPECT_EQ(Items(IDC_MIDI_IN), (std::vector<Item>{{"In Zero", 0}, {"In One", 1}, {"In Two", 2}}));
        EXPECT_EQ(Selection(IDC_MIDI_IN), row.selection);
        EXPECT_EQ(dialog->m_inPort, row.selection);
        dialog.reset();
    }
}

TEST_F(Ports, WithoutAListedDeviceTheSavedIdStaysUntilNotFoundReadsTheEmptyListAsNone)
{
    ports.AddOutput("Soft Synth", MOD_SYNTH);
    SaveSettings(4, 3);
    OpenDialog();
    EXPECT_TRUE(Items(IDC_MIDI_OUT).empty());
    EXPECT_TRUE(Items(IDC_MIDI_IN).empty());
    EXPECT_EQ(Selection(IDC_MIDI_OUT), -1);
    EXPECT_EQ(Selection(IDC_MIDI_IN), -1);
    EXPECT_EQ(dialog->m_outPort, 3);
    EXPECT_EQ(dialog->m_inPort, 4);

    // Filling the empty lists left the saved 4 and 3 alone; entering StateNotFound reads the
    // selections instead, and the -1 of an empty list replaces them.
    dialog->SetState(StateNotFound, 0);
    EXPECT_EQ(dialog->m_outPort, -1);
    EXPECT_EQ(dialog->m_inPort, -1);
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::InOpen) + winmm::CallCount(winmm::MidiCall::OutOpen), 0u)
        << "a port of -1 stays closed";

    // Closing now writes -1 over the saved 3 and 4, since the settings take the ports as they
    // stand.
    dialog->OnBnClickedCancel();
    EXPECT_EQ(bench.settings.SavedOutPort(), -1);
    EXPECT_EQ(bench.settings.SavedInPort(), -1);
}

TEST_F(Ports, ChoosingAnotherDeviceInAListPostsNotFoundOnceAndBothPortsAreReadAgain)
{
    ports.AddInput("In Zero");
    ports.AddInput("In One");
    ports.AddOutput("Out Zero");
    ports.AddOutput("Out One");
    OpenDialog();

    Pick(IDC_MIDI_IN, 1);
    EXPECT_EQ(dialog->m_inPort, 1);
    EXPECT_EQ(TakePostedStates(), Posted{StateNotFound});
    Pick(IDC_MIDI_IN, 1);
    EXPECT_EQ(TakePostedStates(), Posted{}) << "the same device again is no change";

    SelectQuietly(IDC_MIDI_IN, 0);
    Pick(IDC_MIDI_OUT, 1);
    EXPECT_EQ(dialog->m_outPort, 1);
    EXPECT_EQ(dialog->m_inPort, 0) << "the OUT handler reads both lists";
    EXPECT_EQ(TakePostedStates(), Posted{StateNotFound});

    // Here the unseen change is in the IN list while OUT stays at 1. The handler still takes over
    // m_inPort, so that member can change without a StateNotFound being posted.
    SelectQuietly(IDC_MIDI_IN, 1);
    Pick(IDC_MIDI_OUT, 1);
    EXPECT_EQ(dialog->m_inPort, 1);
    EXPECT_EQ(TakePostedStates(), Posted{}) << "only a change of its own port posts";
}

TEST_F(Ports, ReopeningClosesBothAndOpensOnlyTheChosenPorts)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPorts());
    const std::size_t inOpens = winmm::CallCount(winmm::MidiCall::InOpen);
    const std::size_t outOpens = winmm::CallCount(winmm::MidiCall::OutOpen);
    dialog->m_inPort = -1;
    dialog->m_outPort = -1;
    dialog->ReopenMidiPorts();
    EXPECT_FALSE(input->IsOpen());
    EXPECT_FALSE(output->IsOpen());
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::InOpen), inOpens);
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::OutOpen), outOpens);

    dialog->m_inPort = 0;
    dialog->ReopenMidiPorts();
    EXPECT_TRUE(input->IsOpen());
    EXPECT_FALSE(output->IsOpen());
    // The first opening was in OpenWithPorts and the reopening at -1 handed over no buffers, hence
    // twice SysExBufferCount.
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::InAddBuffer), 2 * SysExBufferCount)
        << "every opening hands over all the buffers again";
}

TEST_F(Ports, AnInputThatCannotBeOpenedEndsNotFoundsEntryWithTheOutputClosed)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPorts());
    const std::size_t outOpens = winmm::CallCount(winmm::MidiCall::OutOpen);
    // A nonzero value, so that the 0 found afterwards shows the entry had reset it before the
    // opening failed.
    dialog->m_lastClockTick.store(clock.Now());
    ports.Fail(winmm::MidiCall::InOpen, MMSYSERR_ERROR);
    // Both ports are closed first, and the input is opened before the output. When the input fails
    // the output is therefore not tried, and its count of openings stays where it was.
    EXPECT_THROW(dialog->SetState(StateNotFound, 0), midi::CMIDIInException);
    EXPECT_FALSE(input->IsOpen());
    EXPECT_FALSE(output->IsOpen());
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::OutOpen), outOpens);
    // What came before the reopening has been done.
    EXPECT_EQ(dialog->m_state, StateNotFound);
    EXPECT_EQ(dialog->m_lastClockTick, 0u);
    EXPECT_EQ(bench.ui.PictureId(Window(), IDC_PICTURE), IDB_NOT_FOUND);
    EXPECT_EQ(bench.ui.Text(Window(), IDC_STATUS), NotFoundText);
}

TEST_F(Ports, AChosenPortGoneAtAReopeningLeavesItsListWithoutAChoiceAndIsChosenAgainByNameWhenBack)
{
    ports.AddInput("Spare In");
    winmm::VirtualInput* instrumentIn = &ports.AddInput("Korvane In");
    winmm::VirtualOutput* instrumentOut = &ports.AddOutput("Korvane Out");
    SaveSettings(1, 0);
    OpenDialog();
    dialog->SetState(StateNotFound, 0);
    ASSERT_TRUE(instrumentIn->IsOpen() && instrumentOut->IsOpen());

    // Switched off: its ports vanish. The reopening opens nothing, not even what moved up to its id.
    ports.Remove(*instrumentIn);
    ports.Remove(*instrumentOut);
    dialog->SetState(StateNotFound, 0);
    EXPECT_EQ(Items(IDC_MIDI_IN), (std::vector<Item>{{"Spare In", 0}}));
    EXPECT_EQ(Selection(IDC_MIDI_IN), -1);
    EXPECT_TRUE(Items(IDC_MIDI_OUT).empty());
    EXPECT_EQ(dialog->m_inPort, -1);
    EXPECT_EQ(dialog->m_outPort, -1);
    // Still the single opening from the first entry: the chosen input is gone, and Spare In at id
    // 0 is not taken in its place.
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::InOpen), 1u);
    EXPECT_EQ(bench.ui.Text(Window(), IDC_STATUS), NotFoundText);

    // While nothing changes, a tick without a clock reopens nothing.
    clock.Advance(1000);
    dialog->OnTimer(TickTimerId);
    EXPECT_EQ(TakePostedStates(), Posted{});

    // Switched on again, behind another port that came meanwhile: a new id, the same names.
    ports.AddInput("Other In");
    instrumentIn = &ports.AddInput("Korvane In");
    instrumentOut = &ports.AddOutput("Korvane Out");
    // In StateNotFound a tick also notices that the devices have changed and posts StateNotFound
    // again, which is how a returned port gets reopened without any clock.
    dialog->OnTimer(TickTimerId);
    ASSERT_EQ(TakePostedStates(), Posted{StateNotFound});
    // TakePostedStates removed the post from the queue, so the test enters the state itself. The
    // input is matched by name at position 2, although it had id 1 before.
    dialog->SetState(StateNotFound, 0);
    EXPECT_EQ(Items(IDC_MIDI_IN), (std::vector<Item>{{"Spare In", 0}, {"Other In", 1}, {"Korvane In", 2}}));
    EXPECT_EQ(Selection(IDC_MIDI_IN), 2);
    EXPECT_EQ(dialog->m_inPort, 2);
    EXPECT_EQ(dialog->m_outPort, 0);
    EXPECT_TRUE(instrumentIn->IsOpen());
    EXPECT_TRUE(instrumentOut->IsOpen());

    dialog->OnBnClickedCancel();
    EXPECT_EQ(bench.settings.SavedInPort(), 2) << "the settings keep device ids";
}

TEST_F(Ports, APortGoneBetweenTheListingAndItsOpeningIsNoFailureButAPortInUseStillIs)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPorts());
    // MMSYSERR_ALLOCATED on a port that still exists leaves as an exception. The second call first
    // closes what the first left open, then fails at the input before it reaches the output.
    ports.Fail(winmm::MidiCall::OutOpen, MMSYSERR_ALLOCATED);
    EXPECT_THROW(dialog->ReopenMidiPorts(), midi::CMIDIOutException);
    ports.Fail(winmm::MidiCall::InOpen, MMSYSERR_ALLOCATED);
    EXPECT_THROW(dialog->ReopenMidiPorts(), std::runtime_error) << "the input's in-use text";

    // The lists still show both when the opening finds them gone.
    ports.Remove(*input);
    ports.Remove(*output);
    // With the devices gone, the failed opening is turned into a lost choice: selections and port
    // members go to -1, the value that keeps a port closed.
    EXPECT_NO_THROW(dialog->ReopenMidiPorts());
    EXPECT_EQ(Selection(IDC_MIDI_IN), -1);
    EXPECT_EQ(Selection(IDC_MIDI_OUT), -1);
    EXPECT_EQ(dialog->m_inPort, -1);
    EXPECT_EQ(dialog->m_outPort, -1);
}

TEST_F(Ports, AnIdentityRequestIntoAVanishedOutputLooksForTheInstrumentAgainInsteadOfEndingTheTool)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPorts());
    // The counter stands still through this test, so the clock noted below stays fresh and the
    // StateNotFound post at the end comes from the refused request, not from a missing heartbeat.
    dialog->SetState(StateIdentify, 0);
    dialog->m_lastClockTick.store(clock.Now()); // the clock was heard just now
    ports.Fail(winmm::MidiCall::OutLongMsg, MMSYSERR_NOMEM);
    EXPECT_THROW(dialog->OnTimer(TickTimerId), midi::CMIDIOutException) << "a port still there";

    // Switched off between two clocks: the first request is lost, the next refused.
    ports.Remove(*output);
    dialog->OnTimer(TickTimerId);
    // Lets the callbacks of the lost request finish before the next tick tries to send.
    winmm::WaitForCallbacks();
    EXPECT_NO_THROW(dialog->OnTimer(TickTimerId));
    EXPECT_EQ(TakePostedStates(), Posted{StateNotFound});
}

TEST(PortChoice, APortIsFoundAgainByItsNameAndTwinsByWhichOfThemItWas)
{
    const std::vector<std::string> before = {"Spare", "USB MIDI", "USB MIDI"};
    // Position 2 holds the second of two equal names, so its occurrence, counted from 0, is 1.
    // Positions -1 and 3 lie outside the three names and give an empty choice.
    const PortChoice second = ChoiceAt(before, 2);
    EXPECT_EQ(second.name, "USB MIDI");
    EXPECT_EQ(second.occurrence, 1);
    EXPECT_TRUE(ChoiceAt(before, -1).name.empty());
    EXPECT_TRUE(ChoiceAt(before, 3).name.empty());
    struct Case {
        std::vector<std::string> now;
        int position;
    };
    // In the first list USB MIDI stands at 0 and 3, and occurrence 1 is the one at 3. With a
    // single twin left, occurrence 1 is missing and the answer is -1 rather than the other twin.
    for (const Case& c : {Case{{"USB MIDI", "Other", "Spare", "USB MIDI"}, 3}, Case{{"USB MIDI"}, -1}, Case{{}, -1}})
        EXPECT_EQ(PositionOf(c.now, second), c.position) << c.now.size() << " ports";
    EXPECT_EQ(PositionOf(before, PortChoice{}), -1) << "nothing chosen stands nowhere";
}

TEST_F(Ports, ContinuePostsInstallingInHoldWriteOnly)
{
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    for (int state = 0; state < 12; ++state) {
        SCOPED_TRACE("state " + std::to_string(state));
        dialog->m_state.store(state);
        dialog->OnBnClickedContinue();
        EXPECT_EQ(TakePostedStates(), state == StateHoldWrite ? Posted{StateInstalling} : Posted{});
    }
}

TEST_F(Ports, ClosingWritesOutPortThenInPortAsTheyStandAndEndsTheDialog)
{
    ports.AddInput("In Zero");
    ports.AddInput("In One");
    OpenDialog();
    Pick(IDC_MIDI_IN, 1);
    ASSERT_EQ(dialog->m_outPort, -1) << "no output is listed";
    dialog->OnBnClickedCancel();
    EXPECT_EQ(bench.settings.SavedOutPort(), -1);
    EXPECT_EQ(bench.settings.SavedInPort(), 1);
    std::ifstream file(bench.settings.SettingsFile());
    std::stringstream content;
    content << file.rdbuf();
    // A missing outPort would give npos and fail this comparison; that inPort is present was shown
    // above by the 1 read back.
    EXPECT_LT(content.str().find("outPort"), content.str().find("inPort")) << content.str();
    EXPECT_EQ(dialog->m_nModalResult, IDCANCEL);
}

} // namespace
