// The instrument's ports vanish (switched off or unplugged, as an instrument with its own USB port
// does): in the middle of a command the messages that could not go out are reported as the port's
// error, never as a finished install, backup or restore; while found, the tool waits without a
// choice in its lists and finds the instrument again once its ports are back.
#include "command_scenario.h"

#include "harness/every_look.h"
#include "harness/message_files.h"
#include "simulator/firmware_image.h"

#include <gtest/gtest.h>

namespace {

using namespace scenario;

const std::string VanishedPortError = "Error: The driver of this MIDI device is not available.";

std::vector<std::string> BoxTexts(const CommandScenario& s)
{
    std::vector<std::string> texts;
    for (const auto& box : s.bench.ui.MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

// At every look until a box opens (or 30 s pass): unplugs once `due` holds, and notes whether the
// dialog showed `text` after that. The box must then be the port's error.
void UnplugWhen(CommandScenario& s, std::function<bool()> due, const std::string& text, bool& shownAfter)
{
    auto unplugged = std::make_shared<bool>(false);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    harness::EveryLook(s.bench.ui, "the ports vanish", [&s, due, text, &shownAfter, unplugged, deadline] {
        if (!*unplugged && due()) {
            s.rig.Unplug();
            *unplugged = true;
        }
        if (*unplugged && s.StatusIs(text))
            shownAfter = true;
        if (s.bench.ui.OpenMessageBox() == nullptr && std::chrono::steady_clock::now() < deadline)
            return true;
        s.AnswerBox(VanishedPortError, IDOK);
        return false;
    });
}

TEST(VanishedPort, AnInstallIntoAVanishedPortShowsItsErrorAndNeverAsksForTheRelease)
{
    CommandScenario s;
    s.rig.toolOutput.SetDinWireRate(true);
    constexpr std::size_t Count = 40;
    const korvane::MessageList image = korvane::BuildFirmwareImage(Count, 0x0209);
    const std::string path = s.File("update.kv512fw").string();
    harness::WriteMessageFile(path, image);
    s.rig.instrument.PowerOn();
    bool askedForRelease = false;

    s.WhenFound([&] {
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDOK);
    });
    s.Then("asked to switch off", [&] { return s.StatusIs(TurnOffText); }, [&] { s.rig.instrument.PowerOff(); });
    s.Then("asked to hold [ Write ] and switch on", [&] { return s.StatusIs(HoldWriteText); }, [&] {
        s.rig.instrument.PressWrite();
        s.rig.instrument.PowerOn();
        s.bench.ui.Click(s.Dialog(), IDC_CONTINUE);
        UnplugWhen(s, [&] { return s.rig.instrument.FirmwareReceived().size() >= 11; }, ReleaseWriteText,
                   askedForRelease);
    });
    s.Run();

    EXPECT_EQ(BoxTexts(s), std::vector<std::string>{VanishedPortError});
    EXPECT_FALSE(askedForRelease);
    EXPECT_LT(s.rig.instrument.FirmwareReceived().size(), Count);
}

TEST(VanishedPort, ABackupWhoseRequestCannotGoOutShowsItsErrorAndOffersNoSave)
{
    CommandScenario s;
    s.rig.instrument.PowerOn();
    s.WhenFound([&] {
        s.rig.Unplug();
        s.bench.ui.Click(s.Dialog(), IDC_BACKUP);
    });
    s.AnswerBox(VanishedPortError, IDOK);
    s.Run();

    EXPECT_EQ(BoxTexts(s), std::vector<std::string>{VanishedPortError});
    EXPECT_TRUE(s.bench.ui.FileDialogs().empty());
}

TEST(VanishedPort, ARestoreIntoAVanishedPortShowsItsErrorInsteadOfComplete)
{
    CommandScenario s;
    constexpr std::size_t Count = 8;
    const korvane::MessageList whole = s.rig.instrument.MemoryDump();
    const std::string path = s.File("eight blocks.kv512bak").string();
    harness::WriteMessageFile(path, korvane::MessageList(whole.begin(), whole.begin() + Count));
    s.rig.instrument.PowerOn();
    bool unused = false;

    s.WhenFound([&] {
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDC_RESTORE);
    });
    s.Then("asked to press [ Write ]", [&] { return s.StatusIs(RestoreWaitText); }, [&] {
        s.rig.instrument.PressWrite();
        UnplugWhen(s, [&] { return s.ReceivedWithCommand(korvane::DumpBlockCommand).size() >= 1; }, "", unused);
    });
    s.Run();

    EXPECT_EQ(BoxTexts(s), std::vector<std::string>{VanishedPortError});
    EXPECT_LT(s.ReceivedWithCommand(korvane::DumpBlockCommand).size(), Count);
}

int Selection(const CommandScenario& s, int list) { return s.bench.ui.Control(s.Dialog(), list).selection; }

TEST(VanishedPort, UnpluggedWhileFoundTheToolWaitsWithNoChoiceAndFindsTheInstrumentOnceItsPortsAreBack)
{
    CommandScenario s(true);
    s.rig.instrument.PowerOn();
    s.WhenFound([&] { s.rig.Unplug(); });
    s.Then("not found, neither list showing a choice",
           [&] { return s.StatusIs(NotFoundText) && Selection(s, IDC_MIDI_IN) == -1 && Selection(s, IDC_MIDI_OUT) == -1; },
           [&] { s.rig.PlugIn(); });
    // Back behind the spare ports, so at other ids than before.
    s.Then("found again", [&] { return s.FoundAndFree(); }, [&] {
        EXPECT_EQ(Selection(s, IDC_MIDI_IN), 1);
        EXPECT_EQ(Selection(s, IDC_MIDI_OUT), 1);
        s.bench.ui.Close(s.Dialog());
    });
    s.Run();

    EXPECT_TRUE(BoxTexts(s).empty());
    EXPECT_EQ(s.bench.settings.SavedInPort(), 1);
    EXPECT_EQ(s.bench.settings.SavedOutPort(), 1);
}

} // namespace
