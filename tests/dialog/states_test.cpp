// The dialog states: each state's entry actions on the controls, and the states that nest or ask.
#include "dialog_fixture.h"

#include "simulator/korvane_protocol.h"
#include "testing/fault_injection.h"

#include <functional>

namespace {

using namespace dialog_test;
using Posted = std::vector<WPARAM>;

// On and Off are demanded whatever the control showed before; Keep demands the value that Leave
// gave it.
enum class Set { Keep, On, Off };

// What an entry leaves on the dialog; Keep, picture 0 and a null text mean "as the state before left it".
struct Entry {
    int state;
    Set ok, backup, restore, portLists, continueShown;
    bool progressReset;
    WORD picture;
    const char* text;
};

// Follows from the values in SetUp: revision 0x0102 gives rev1.2, firmware 0x0305 gives v3.5, and
// the twelve serial bytes are printed in hex as six pairs, so 0x02, 0x03 becomes 0203.
const char* const FoundExampleText = "Found Korvane: rev1.2, Firmware v3.5, Serial: 0001-0203-0405-0607-0809-0A0B";

// One row for each state under test. The StateUpdateComplete row repeats the values of
// StateIdentify, because that entry passes through StateIdentify; a change to one row has to be
// made in the other as well.
const Entry Entries[] = {
    {StateNotFound, Set::On, Set::Off, Set::Off, Set::On, Set::Off, true, IDB_NOT_FOUND, NotFoundText.c_str()},
    {StateIdentify, Set::On, Set::Off, Set::Off, Set::On, Set::Off, false, IDB_CONNECTED, IdentifyText.c_str()},
    {StateFound, Set::On, Set::On, Set::On, Set::Keep, Set::Off, false, IDB_CONNECTED, FoundExampleText},
    {StateTurnOff, Set::Off, Set::Off, Set::Off, Set::Off, Set::Off, false, IDB_TURN_OFF,
     "To begin the firmware update, please turn the Korvane OFF now."},
    {StateHoldWrite, Set::Keep, Set::Keep, Set::Keep, Set::Off, Set::On, false, IDB_HOLD_WRITE,
     "While holding the [ Write ] button and turn the Korvane ON,\nand while sill holding [ Write ], click Continue."},
    {StateInstalling, Set::Off, Set::Off, Set::Off, Set::Off, Set::Off, true, IDB_INSTALLING,
     "Installing firmware. Please wait..."},
    {StateUpdateAborted, Set::Keep, Set::Keep, Set::Keep, Set::Keep, Set::Keep, false, 0, nullptr},
    {StateReleaseWrite, Set::Keep, Set::Keep, Set::Keep, Set::Keep, Set::Keep, false, IDB_CONNECTED,
     "Please release the [ Write ] button now."},
    {StateUpdateComplete, Set::On, Set::Off, Set::Off, Set::On, Set::Off, false, IDB_CONNECTED, IdentifyText.c_str()},
    {StateBackingUp, Set::Off, Set::Off, Set::Off, Set::Keep, Set::Keep, true, 0, nullptr},
    {StateRestoring, Set::Off, Set::Off, Set::Off, Set::Keep, Set::Keep, true, IDB_RESTORE, nullptr},
    {StateRestoreWait, Set::Off, Set::Off, Set::Off, Set::Keep, Set::Keep, true, IDB_RESTORE,
     "To begin restoring, please press the [ Write ] button on your Korvane."},
};

// How the state before left the dialog. No state shows IDB_INSTALLING_ALT, so a kept picture shows.
struct Before {
    // `on` stands for the five enabled flags and the visibility of Continue together; the text
    // also names the case in the trace of a failing check.
    bool on;
    int progress;
    const char* text;
};

// Compares the dialog after an entry with a known starting picture: Leave paints the controls, the
// test enters the state, and ExpectEntry works out each expected value from the row and from what
// Leave had set.
class States : public DialogFixture {
protected:
    void SetUp() override
    {
        // Ends SetUp at a fatal failure, since the lines below already use the dialog.
        ASSERT_NO_FATAL_FAILURE(OpenWithPorts());
        dialog->m_deviceInfo.revision = 0x0102;
        dialog->m_deviceInfo.firmwareVersion = 0x0305;
        dialog->m_deviceInfo.serial = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};
    }

    // Sets the controls directly instead of entering a state, so the starting point does not
    // depend on the entry code that is being tested.
    void Leave(const Before& before)
    {
        for (int id : {IDOK, IDC_BACKUP, IDC_RESTORE, IDC_MIDI_IN, IDC_MIDI_OUT})
            dialog->GetDlgItem(id)->EnableWindow(before.on ? TRUE : FALSE);
        dialog->GetDlgItem(IDC_CONTINUE)->ShowWindow(before.on ? SW_SHOW : SW_HIDE);
        dialog->GetDlgItem(IDC_PROGRESS)->SendMessage(PBM_SETPOS, static_cast<WPARAM>(before.progress), 0);
        dialog->ShowPicture(IDB_INSTALLING_ALT);
        dialog->GetDlgItem(IDC_STATUS)->SetWindowText(before.text);
    }

    void ExpectFlag(const char* what, bool actual, Set expected, bool before)
    {
        // With Keep and `before` true the flag must be true; with Off it must be false whatever
        // `before` was.
        const bool wanted = expected == Set::Keep ? before : expected == Set::On;
        EXPECT_EQ(actual, wanted) << what;
    }

    void ExpectEntry(const Entry& entry, const Before& before)
    {
        auto& ui = bench.ui;
        ExpectFlag("IDOK enabled", ui.IsEnabled(Window(), IDOK), entry.ok, before.on);
        ExpectFlag("IDC_BACKUP enabled", ui.IsEnabled(Window(), IDC_BACKUP), entry.backup, before.on);
        ExpectFlag("IDC_RESTORE enabled", ui.IsEnabled(Window(), IDC_RESTORE), entry.restore, before.on);
        ExpectFlag("IDC_MIDI_IN enabled", ui.IsEnabled(Window(), IDC_MIDI_IN), entry.portLists, before.on);
        ExpectFlag("IDC_MIDI_OUT enabled", ui.IsEnabled(Window(), IDC_MIDI_OUT), entry.portLists, before.on);
        ExpectFlag("IDC_CONTINUE visible", ui.IsVisible(Window(), IDC_CONTINUE), entry.continueShown, before.on);
        // After a bar left at 500, StateInstalling must show 0 while StateTurnOff must still show
        // 500.
        EXPECT_EQ(ui.Control(Window(), IDC_PROGRESS).position, entry.progressReset ? 0 : before.progress);
        EXPECT_EQ(ui.PictureId(Window(), IDC_PICTURE), entry.picture != 0 ? entry.picture : IDB_INSTALLING_ALT);
        EXPECT_EQ(ui.Text(Window(), IDC_STATUS), entry.text != nullptr ? entry.text : before.text);
    }
};

TEST_F(States, EachEntrySetsItsControlsPictureProgressAndTextAndLeavesTheRestAsTheStateBefore)
{
    for (const Entry& entry : Entries) {
        // Every row runs from two opposite starting points, because one alone cannot tell a
        // control that was set from one that was left alone. Starting with all on, an entry that
        // forgets to enable IDOK would still pass; starting with all off, it fails.
        for (const Before& before : {Before{true, 500, "before, all on"}, Before{false, 700, "before, all off"}}) {
            SCOPED_TRACE("state " + std::to_string(entry.state) + " after " + before.text);
            Leave(before);
            // The two boxes of the firmware road; the answers' own effects are tested below.
            if (entry.state == StateUpdateAborted)
                bench.ui.QueueMessageBoxAnswer(IDNO);
            // The answers are queued before SetState, since the box opens and is answered inside
            // that call.
            if (entry.state == StateUpdateComplete)
                bench.ui.QueueMessageBoxAnswer(IDOK);
            EXPECT_EQ(dialog->SetState(static_cast<WPARAM>(entry.state), 0), 0);
            // StateUpdateComplete does not remain as the stored state: its entry has moved on to
            // StateIdentify by the time SetState returns.
            const int stored = entry.state == StateUpdateComplete ? StateIdentify : entry.state;
            EXPECT_EQ(dialog->m_state, stored);
            ExpectEntry(entry, before);
            // Takes away the states that this entry posted, so they do not carry over into the
            // next round.
            TakePostedStates();
        }
    }
}

TEST_F(States, AStateRequestedAgainRunsItsEntryAgain)
{
    dialog->SetState(StateFound, 0);
    // Changed between two entries of the same state, so the second text can only be right if the
    // entry really ran again.
    dialog->m_deviceInfo.firmwareVersion = 0x0400;
    dialog->SetState(StateFound, 0);
    const std::vector<std::string> texts = bench.ui.TextHistory(Window(), IDC_STATUS);
    // The last two texts are read below, so the test stops here if there are fewer; older texts
    // from opening the dialog may come before them.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], FoundExampleText);
    EXPECT_EQ(texts.back(), "Found Korvane: rev1.2, Firmware v4.0, Serial: 0001-0203-0405-0607-0809-0A0B")
        << "each entry formats the device information stored at that moment";

    // Entering StateNotFound again reads the lists again and reopens both ports.
    const std::size_t inOpens = winmm::CallCount(winmm::MidiCall::InOpen);
    // Counts are taken just before the entry and compared as differences, because opening the
    // dialog has already opened ports.
    const std::size_t inCloses = winmm::CallCount(winmm::MidiCall::InClose);
    const std::size_t outOpens = winmm::CallCount(winmm::MidiCall::OutOpen);
    // Stale values that the entry has to replace: both port numbers must return to 0, the first
    // port of each list, and the clock tick must be cleared.
    dialog->m_inPort = 5;
    dialog->m_outPort = 5;
    dialog->m_lastClockTick.store(clock.Now());
    dialog->SetState(StateNotFound, 0);
    EXPECT_EQ(dialog->m_inPort, 0);
    EXPECT_EQ(dialog->m_outPort, 0);
    EXPECT_EQ(dialog->m_lastClockTick, 0u);
    // Exactly one close and one open of the input: the port that was held is released once and not
    // opened twice.
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::InClose), inCloses + 1);
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::InOpen), inOpens + 1);
    EXPECT_EQ(winmm::CallCount(winmm::MidiCall::OutOpen), outOpens + 1);
    EXPECT_TRUE(input->IsOpen());
    EXPECT_TRUE(output->IsOpen());
}

TEST_F(States, UpdateAbortedAsksAndPostsTurnOffOnYesAndIdentifyOnAnyOtherAnswer)
{
    for (auto [answer, next] : {std::pair{IDYES, StateTurnOff}, std::pair{IDNO, StateIdentify}}) {
        SCOPED_TRACE("answer " + std::to_string(answer));
        // The record of boxes grows over both rounds, so the new box is recognised by the count
        // rising by one.
        const std::size_t boxesBefore = bench.ui.MessageBoxes().size();
        bench.ui.QueueMessageBoxAnswer(answer);
        dialog->SetState(StateUpdateAborted, 0);
        ASSERT_EQ(bench.ui.MessageBoxes().size(), boxesBefore + 1);
        const headless::MessageBoxRecord& box = bench.ui.MessageBoxes().back();
        EXPECT_EQ(box.text, "Please keep the [ Write ] button pressed.\n\nFirmware Update was aborted.\nTry Again?");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(dialog->m_state, StateUpdateAborted) << "the answer is posted, not entered";
        // The whole list is compared, so the answer must post exactly one state: StateTurnOff
        // after IDYES, StateIdentify after IDNO.
        EXPECT_EQ(TakePostedStates(), Posted{static_cast<WPARAM>(next)});
    }
}

// StateUpdateComplete enters StateIdentify in full before its box; the box's loop handles what is
// posted meanwhile.
class UpdateComplete : public States {
protected:
    // What the dialog showed while the box was open; the defaults remain if the box never opened.
    struct UnderTheBox {
        int state = -1;
        WORD picture = 0;
        std::string text;
    };

    // Enters StateUpdateComplete; once its box is open `whileOpen` runs, and the box is answered
    // when `answerWhen` holds.
    UnderTheBox Enter(const std::function<void()>& whileOpen, const std::function<bool()>& answerWhen)
    {
        // Filled by reference from the step below, which is over before Run returns and this
        // object is handed back.
        UnderTheBox seen;
        bench.ui.Then("the completion box is open", [&] { return bench.ui.OpenMessageBox() != nullptr; }, [&] {
            // Recorded before `whileOpen` runs, so the values show what the entry itself left and
            // not what the test then sets off.
            seen.state = dialog->m_state;
            seen.picture = bench.ui.PictureId(Window(), IDC_PICTURE);
            seen.text = bench.ui.Text(Window(), IDC_STATUS);
            whileOpen();
        });
        // A step of its own, so the box stays open until the condition holds. Answering in the
        // step above could close it before its loop had handled the input that `whileOpen` fed in.
        bench.ui.Then("the box may be answered", answerWhen, [&] { bench.ui.AnswerMessageBox(IDOK); });
        // SetState does not return until the box is answered, so it has to run under the script
        // that answers it.
        bench.ui.Run([&] { dialog->SetState(StateUpdateComplete, 0); });
        EXPECT_EQ(bench.ui.MessageBoxes().back().text, "Firmware Update Complete!");
        EXPECT_EQ(bench.ui.MessageBoxes().back().type, static_cast<UINT>(MB_OK));
        return seen;
    }
};

TEST_F(UpdateComplete, IdentifyIsEnteredBeforeTheBoxAndStaysAfterIt)
{
    // Nothing happens under the box and the condition holds at once, so the box is answered
    // without delay.
    const UnderTheBox seen = Enter([] {}, [] { return true; });
    EXPECT_EQ(seen.state, StateIdentify);
    EXPECT_EQ(seen.picture, IDB_CONNECTED);
    EXPECT_EQ(seen.text, IdentifyText);
    EXPECT_EQ(dialog->m_state, StateIdentify);
}

TEST_F(UpdateComplete, AnIdentityReplyUnderTheBoxMovesTheDialogOnToFound)
{
    // Only the firmware is set here, and 0x0200 must read as v2.0. The serial expected below is
    // the identity's own default and differs from the one in SetUp, which shows that the reply
    // replaced the stored device information.
    korvane::Identity identity;
    identity.firmwareVersion = 0x0200;
    // The reply arrives while the box is open, and the box is answered only after the dialog has
    // reached StateFound. The move must therefore happen inside the box's loop, not after it.
    const UnderTheBox seen = Enter([&] { Receive(korvane::BuildIdentityReply(identity)); },
                                   [&] { return dialog->m_state == StateFound; });
    EXPECT_EQ(seen.state, StateIdentify);
    EXPECT_EQ(dialog->m_state, StateFound);
    EXPECT_EQ(bench.ui.Text(Window(), IDC_STATUS),
              "Found Korvane: rev1.2, Firmware v2.0, Serial: 1A2B-3C4D-5E6F-7A8B-9CAD-BECF");
}

} // namespace
