// The firmware update from the user's side: the whole road with the instrument, and an abort by a
// clock while the dialog waits for Continue, answered Yes and No.
#include "command_scenario.h"

#include "harness/every_look.h"
#include "harness/message_files.h"
#include "simulator/firmware_image.h"

#include <gtest/gtest.h>

namespace {

using namespace scenario;

// High byte major, low byte minor: 0x0209 is shown as v2.9 in the text below.
constexpr std::uint16_t NewVersion = 0x0209;
const std::string FoundWithNewFirmware = "Found Korvane: rev1.2, Firmware v2.9, Serial: 1A2B-3C4D-5E6F-7A8B-9CAD-BECF";
// The version the instrument starts with; seeing it again after an abort shows that nothing was
// installed.
const std::string FoundWithOldFirmware = "Found Korvane: rev1.2, Firmware v1.7, Serial: 1A2B-3C4D-5E6F-7A8B-9CAD-BECF";

// Found, Firmware Update with the file, and switched off when asked.
void StartUpdate(CommandScenario& s, const std::string& path)
{
    // The step runs later, inside Run, so it keeps its own copy of the path, while s is held by
    // reference and must outlive the run. The answer is queued before the click, because the click
    // is what opens the file dialog. IDOK is the Firmware Update button.
    s.WhenFound([&s, path] {
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDOK);
    });
    s.Then("asked to switch the instrument off", [&s] { return s.StatusIs(TurnOffText); },
           [&s] { s.rig.instrument.PowerOff(); });
}

// Asked to hold [ Write ], the user does so, switches on, and clicks Continue (`clicks` times, as
// fast as the clicks can come); once asked to release [ Write ], and the instrument has taken every
// message, releases it.
void InstallWhenAsked(CommandScenario& s, std::size_t messages, std::vector<int>* progressAtRelease, int clicks = 1)
{
    s.Then("asked to hold [ Write ] and switch on",
           [&s] { return s.StatusIs(HoldWriteText) && s.bench.ui.IsVisible(s.Dialog(), IDC_CONTINUE); }, [&s, clicks] {
               // [ Write ] goes down before the power comes on; the other order would let the
               // instrument start normally and send its clock, which aborts the update.
               s.rig.instrument.PressWrite();
               s.rig.instrument.PowerOn();
               for (int click = 0; click < clicks; ++click)
                   s.bench.ui.Click(s.Dialog(), IDC_CONTINUE);
           });
    // The text alone doesn't show that the instrument has taken the last message, so its count
    // must match too. The progress goes through the pointer during Run, so the vector has to
    // belong to the test and the pointer must not be null.
    s.Then(
        "asked to release [ Write ]",
        [&s, messages] { return s.StatusIs(ReleaseWriteText) && s.rig.instrument.FirmwareReceived().size() == messages; },
        [&s, progressAtRelease] {
            *progressAtRelease = s.bench.ui.ProgressHistory(s.Dialog(), IDC_PROGRESS);
            s.rig.instrument.ReleaseWrite();
        });
    s.AnswerBox(UpdateCompleteText, IDOK);
}

std::vector<int> Tail(const std::vector<int>& values, std::size_t count)
{
    // Compares the sizes first, so that the iterator never goes before begin(). Tail({0, 125,
    // 250}, 2) gives {125, 250}; asking for 10 of them gives all three.
    return count <= values.size() ? std::vector<int>(values.end() - static_cast<std::ptrdiff_t>(count), values.end())
                                  : values;
}

std::vector<std::string> BoxTexts(const CommandScenario& s)
{
    std::vector<std::string> boxes;
    for (const auto& box : s.bench.ui.MessageBoxes())
        boxes.push_back(box.text);
    return boxes;
}

TEST(FirmwareRoad, InstallsTheFileAndFindsTheInstrumentWithItsNewFirmware)
{
    CommandScenario s;
    // Eight messages split the bar's 1000 points evenly: message i, counted from 0, leaves it at i
    // * 125, so the last position before the reset is 875 and not 1000.
    const korvane::MessageList image = korvane::BuildFirmwareImage(8, NewVersion);
    const std::string path = s.File("update.kv512fw").string();
    harness::WriteMessageFile(path, image);
    s.rig.instrument.PowerOn();
    std::vector<int> progress;
    std::string foundText;

    StartUpdate(s, path);
    InstallWhenAsked(s, image.size(), &progress);
    s.Then("found again", [&s] { return s.FoundAndFree(); }, [&] {
        foundText = s.Status();
        s.bench.ui.Close(s.Dialog());
    });
    s.Run();

    EXPECT_EQ(s.rig.instrument.FirmwareReceived(), image);
    EXPECT_EQ(foundText, FoundWithNewFirmware);
    // StateInstalling's entry, one position after each message, and 0 once every message is sent.
    EXPECT_EQ(Tail(progress, 10), (std::vector<int>{0, 0, 125, 250, 375, 500, 625, 750, 875, 0}));
    EXPECT_EQ(BoxTexts(s), std::vector<std::string>{UpdateCompleteText});
}

TEST(FirmwareRoad, ADoubleClickOnContinueInstallsTheImageOnce)
{
    CommandScenario s;
    const korvane::MessageList image = korvane::BuildFirmwareImage(4, NewVersion);
    const std::string path = s.File("update.kv512fw").string();
    harness::WriteMessageFile(path, image);
    s.rig.instrument.PowerOn();
    std::vector<int> progress;

    StartUpdate(s, path);
    InstallWhenAsked(s, image.size(), &progress, 2);
    s.CloseWhenFound();
    s.Run();

    // A second run of the image would leave 8 messages here instead of 4.
    EXPECT_EQ(s.rig.instrument.FirmwareReceived(), image);
    EXPECT_EQ(BoxTexts(s), std::vector<std::string>{UpdateCompleteText});
}

// A clock while the last message goes out (over a DIN cable, so the port is still sending): the
// abort stands, and the retry the user asks for runs the whole road again.
TEST(FirmwareRoad, AClockInTheLastPassAbortsAndYesStartsAgain)
{
    CommandScenario s;
    s.rig.toolOutput.SetDinWireRate(true);
    constexpr std::size_t Count = 40;  // 25 progress points a message
    const korvane::MessageList image = korvane::BuildFirmwareImage(Count, NewVersion);
    const std::string path = s.File("update.kv512fw").string();
    harness::WriteMessageFile(path, image);
    s.rig.instrument.PowerOn();
    bool askedToReleaseBeforeTheRetry = false;
    std::vector<int> progress;
    std::string foundText;

    StartUpdate(s, path);
    // Does by hand what InstallWhenAsked does, because the clock has to come in the middle of the
    // sending, between the click and the request to release [ Write ].
    s.Then("asked to hold [ Write ] and switch on", [&s] { return s.StatusIs(HoldWriteText); }, [&] {
        s.rig.instrument.PressWrite();
        s.rig.instrument.PowerOn();
        s.bench.ui.Click(s.Dialog(), IDC_CONTINUE);
        harness::EveryLook(s.bench.ui, "the last message is sent", [&] {
            askedToReleaseBeforeTheRetry = askedToReleaseBeforeTheRetry || s.StatusIs(ReleaseWriteText);
            // 975 is 39 * 25, the position of the last of the 40 messages. Until it shows, true
            // asks for another look; once the clock is in and the later steps are queued, false
            // ends the looks.
            if (s.bench.ui.ProgressHistory(s.Dialog(), IDC_PROGRESS).back() != 975)
                return true;
            // A MIDI Timing Clock byte, put straight into the tool's input, so the abort does not
            // depend on the instrument's own clock.
            s.rig.toolInput.Inject({0xF8});
            s.Then("the update is aborted", [&s] { return s.OpenBoxText() == UpdateAbortedText; }, [&] {
                // Last reading before Yes: the box may open between two looks, and during the
                // retry the same text is expected and must no longer count.
                askedToReleaseBeforeTheRetry = askedToReleaseBeforeTheRetry || s.StatusIs(ReleaseWriteText);
                s.bench.ui.AnswerMessageBox(IDYES);
            });
            s.Then("asked to switch the instrument off again", [&s] { return s.StatusIs(TurnOffText); },
                   [&s] { s.rig.instrument.PowerOff(); });
            InstallWhenAsked(s, Count, &progress);
            s.Then("found again", [&s] { return s.FoundAndFree(); }, [&] {
                foundText = s.Status();
                s.bench.ui.Close(s.Dialog());
            });
            return false;
        });
    });
    s.Run();

    EXPECT_FALSE(askedToReleaseBeforeTheRetry);
    // Only the second try's 40 messages may be left; anything kept from the aborted one would make
    // the lists differ.
    EXPECT_EQ(s.rig.instrument.FirmwareReceived(), image);
    EXPECT_EQ(foundText, FoundWithNewFirmware);
    EXPECT_EQ(BoxTexts(s), (std::vector<std::string>{UpdateAbortedText, UpdateCompleteText}));
}

TEST(FirmwareRoad, AClockWhileWaitingForContinueAbortsAndYesStartsAgainWithTheSameFile)
{
    CommandScenario s;
    const korvane::MessageList image = korvane::BuildFirmwareImage(6, NewVersion);
    const std::string path = s.File("update.kv512fw").string();
    harness::WriteMessageFile(path, image);
    s.rig.instrument.PowerOn();
    std::vector<int> progress;
    std::string foundText;

    StartUpdate(s, path);
    // Switched on without [ Write ], so the instrument starts normally and sends the clock that
    // aborts.
    s.Then("asked to hold [ Write ] and switch on", [&s] { return s.StatusIs(HoldWriteText); },
           [&s] { s.rig.instrument.PowerOn(); });
    s.Then(
        "the update is aborted", [&s] { return s.OpenBoxText() == UpdateAbortedText; }, [&s] {
            // The file is gone: a second try must not read it again.
            std::filesystem::remove(s.File("update.kv512fw"));
            s.bench.ui.AnswerMessageBox(IDYES);
        });
    s.Then("asked to switch the instrument off again", [&s] { return s.StatusIs(TurnOffText); },
           [&s] { s.rig.instrument.PowerOff(); });
    InstallWhenAsked(s, image.size(), &progress);
    s.Then("found again", [&s] { return s.FoundAndFree(); }, [&] {
        foundText = s.Status();
        s.bench.ui.Close(s.Dialog());
    });
    s.Run();

    EXPECT_EQ(s.rig.instrument.FirmwareReceived(), image);
    EXPECT_EQ(foundText, FoundWithNewFirmware);
    // One file dialog for two tries: the second takes the image that was already read.
    EXPECT_EQ(s.bench.ui.FileDialogs().size(), 1u);
}

TEST(FirmwareRoad, AClockWhileWaitingForContinueAbortsAndNoGoesBackToTheInstrument)
{
    CommandScenario s;
    const std::string path = s.File("update.kv512fw").string();
    harness::WriteMessageFile(path, korvane::BuildFirmwareImage(6, NewVersion));
    s.rig.instrument.PowerOn();
    std::string foundText;
    bool updateEnabled = false;

    StartUpdate(s, path);
    s.Then("asked to hold [ Write ] and switch on", [&s] { return s.StatusIs(HoldWriteText); },
           [&s] { s.rig.instrument.PowerOn(); });
    s.AnswerBox(UpdateAbortedText, IDNO);
    s.Then("found again", [&s] { return s.FoundAndFree(); }, [&] {
        foundText = s.Status();
        // Both commands must be offered again, not just the text restored.
        updateEnabled = s.bench.ui.IsEnabled(s.Dialog(), IDOK) && s.bench.ui.IsEnabled(s.Dialog(), IDC_BACKUP);
        s.bench.ui.Close(s.Dialog());
    });
    s.Run();

    EXPECT_EQ(foundText, FoundWithOldFirmware);
    EXPECT_TRUE(updateEnabled);
    // The abort came before Continue was clicked, so not one firmware message may have gone out,
    // and the instrument, started without [ Write ], is not in boot mode.
    EXPECT_TRUE(s.ReceivedWithCommand(korvane::FirmwareCommand).empty());
    EXPECT_FALSE(s.rig.instrument.InBootMode());
}

} // namespace
