// Installing and restoring over ports at the rate of a DIN cable: the output port takes only about
// 1 KiB ahead of its wire, so the progress bar must follow what the wire has carried, and the
// dialog may ask for [ Write ] to be released only once the last byte is on the wire.
#include "command_scenario.h"

#include "harness/every_look.h"
#include "harness/message_files.h"
#include "simulator/firmware_image.h"
#include "testing/fault_injection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace scenario;

// The messages an output port holds ahead of its wire: its 1 KiB queue, and one on its way out.
std::size_t MessagesAheadOfTheWire(std::size_t messageSize) { return 1024 / messageSize + 1; }

// Both values are read in the same look, so a sample compares the bar with the wire at one moment.
struct Sample {
    int position;
    std::size_t carried;  // messages the instrument has received
};

void UseDinWireRate(harness::InstrumentRig& rig)
{
    rig.toolOutput.SetDinWireRate(true);
    rig.toolInput.SetDinWireRate(true);
}

// A running total of calls, so a test that wants its own messages takes a reading first and
// subtracts it.
std::size_t LongMessagesHandedOver() { return winmm::CallCount(winmm::MidiCall::OutLongMsg); }

// The user releases [ Write ] the moment the dialog asks for it.
TEST(WireRate, AnInstallFollowsTheWireAndAsksForTheReleaseOnceTheLastByteIsOnTheWire)
{
    using Clock = std::chrono::steady_clock;
    CommandScenario s;
    UseDinWireRate(s.rig);
    constexpr std::size_t Count = 40;  // 25 progress points a message
    const korvane::MessageList image = korvane::BuildFirmwareImage(Count, 0x0209);
    const std::string path = s.File("update.kv512fw").string();
    harness::WriteMessageFile(path, image);
    s.rig.instrument.PowerOn();
    std::size_t handedOverBefore = 0;
    std::size_t handedOverAtRelease = 0;
    std::size_t carriedAtRelease = 0;
    // Set at the first look that finds all messages received, so the delay measured from it is
    // only as fine as the spacing of the looks.
    std::optional<Clock::time_point> everyMessageCarried;
    Clock::duration releaseAfterLastByte{};
    std::vector<Sample> samples;
    bool installed = false;

    s.WhenFound([&] {
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDOK);
    });
    s.Then("asked to switch off", [&] { return s.StatusIs(TurnOffText); }, [&] { s.rig.instrument.PowerOff(); });
    s.Then("asked to hold [ Write ] and switch on", [&] { return s.StatusIs(HoldWriteText); }, [&] {
        s.rig.instrument.PressWrite();
        s.rig.instrument.PowerOn();
        // Read before the click that starts the sending, so long messages sent earlier stay out of
        // the count.
        handedOverBefore = LongMessagesHandedOver();
        s.bench.ui.Click(s.Dialog(), IDC_CONTINUE);
        harness::EveryLook(s.bench.ui, "the install runs", [&] {
            const std::size_t carried = s.rig.instrument.FirmwareReceived().size();
            // Comes before the status check so that one look can both see the last message arrived
            // and find the release asked for; the delay is then close to zero.
            if (carried == Count && !everyMessageCarried)
                everyMessageCarried = Clock::now();
            if (s.StatusIs(ReleaseWriteText)) {
                handedOverAtRelease = LongMessagesHandedOver() - handedOverBefore;
                carriedAtRelease = carried;
                // With a release asked for too early the delay stays zero and would pass the 50 ms
                // limit; the check of carriedAtRelease is what fails then.
                if (everyMessageCarried)
                    releaseAfterLastByte = Clock::now() - *everyMessageCarried;
                s.rig.instrument.ReleaseWrite();
                s.AnswerBox(UpdateCompleteText, IDOK);
                // Queued behind the answer to the box, because the new version is read from the
                // status once the instrument has been found again.
                s.Then("found again", [&] { return s.FoundAndFree(); }, [&] {
                    installed = s.Status().find("Firmware v2.9") != std::string::npos;
                    s.bench.ui.Close(s.Dialog());
                });
                return false;
            }
            if (s.StatusIs(InstallingText))
                samples.push_back(Sample{s.bench.ui.ProgressHistory(s.Dialog(), IDC_PROGRESS).back(), carried});
            return true;
        });
    });
    s.Run();

    EXPECT_EQ(handedOverAtRelease, Count);
    EXPECT_EQ(carriedAtRelease, Count);
    EXPECT_LE(releaseAfterLastByte, std::chrono::milliseconds(50));
    EXPECT_TRUE(installed);
    EXPECT_EQ(s.rig.instrument.FirmwareReceived(), image);
    // The division rounds down to whole messages: 300-byte messages would give 1024 / 300 + 1 = 4.
    const std::size_t ahead = MessagesAheadOfTheWire(image[0].size());
    int highest = 0;
    for (const Sample& sample : samples) {
        // The bar stands at the start of the message being sent: position 0 counts as one message
        // shown, 250 as 250 / 25 + 1 = 11. With 4 allowed ahead, 11 shown needs at least 7
        // carried.
        const std::size_t shownSent = static_cast<std::size_t>(sample.position / 25) + 1;
        EXPECT_LE(shownSent, sample.carried + ahead) << "at position " << sample.position;
        highest = std::max(highest, sample.position);
    }
    // 39 * 25, the start of the fortieth message. This also proves that samples were taken, since
    // the loop above passes when there are none.
    EXPECT_EQ(highest, 975);
}

TEST(WireRate, ARestoreFollowsTheWire)
{
    CommandScenario s;
    UseDinWireRate(s.rig);
    constexpr std::size_t Count = 8;  // 125 progress points a message
    const korvane::MessageList whole = s.rig.instrument.MemoryDump();
    const korvane::MessageList file(whole.begin(), whole.begin() + Count);
    const std::string path = s.File("eight blocks.kv512bak").string();
    harness::WriteMessageFile(path, file);
    // Comes after the file's blocks were dumped and before the second dump: the restored blocks
    // are compared with the file, the others with the filled memory.
    s.rig.instrument.FillMemory(99);
    const korvane::MessageList before = s.rig.instrument.MemoryDump();
    s.rig.instrument.PowerOn();
    std::vector<Sample> samples;

    s.WhenFound([&] {
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDC_RESTORE);
    });
    s.Then("asked to press [ Write ]", [&] { return s.StatusIs(RestoreWaitText); }, [&] {
        s.rig.instrument.PressWrite();
        harness::EveryLook(s.bench.ui, "the restore runs", [&] {
            // The box alone does not prove that the last block has arrived, so it stays open until
            // all eight are counted; the comparisons after the run need them all.
            if (s.OpenBoxText() == RestoreCompleteText) {
                s.Then(
                    "the wire has carried every message",
                    [&] { return s.ReceivedWithCommand(korvane::DumpBlockCommand).size() == Count; }, [&] {
                        s.rig.instrument.ReleaseWrite();
                        s.bench.ui.AnswerMessageBox(IDOK);
                    });
                s.CloseWhenFound();
                return false;
            }
            if (s.bench.ui.PictureId(s.Dialog(), IDC_PICTURE) == IDB_RESTORE)
                samples.push_back(Sample{s.bench.ui.ProgressHistory(s.Dialog(), IDC_PROGRESS).back(),
                                         s.ReceivedWithCommand(korvane::DumpBlockCommand).size()});
            return true;
        });
    });
    s.Run();

    EXPECT_EQ(s.ReceivedWithCommand(korvane::DumpBlockCommand), file);
    const korvane::MessageList after = s.rig.instrument.MemoryDump();
    EXPECT_EQ(korvane::MessageList(after.begin(), after.begin() + Count), file);
    // Blocks the file does not hold must keep what the fill gave them.
    EXPECT_EQ(korvane::MessageList(after.begin() + Count, after.end()),
              korvane::MessageList(before.begin() + Count, before.end()));
    const std::size_t ahead = MessagesAheadOfTheWire(file[0].size());
    int highest = 0;
    for (const Sample& sample : samples) {
        const std::size_t shownSent = static_cast<std::size_t>(sample.position / 125) + 1;
        EXPECT_LE(shownSent, sample.carried + ahead) << "at position " << sample.position;
        highest = std::max(highest, sample.position);
    }
    // 7 * 125, the start of the eighth message: 875 / 125 + 1 = 8.
    EXPECT_EQ(highest, 875);
}

} // namespace
