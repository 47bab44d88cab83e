// The Backup with the instrument: a complete dump saved byte for byte, and the dumps that go wrong.
#include "command_scenario.h"

#include "harness/message_files.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace scenario;
using Clock = std::chrono::steady_clock;

constexpr const char* Incomplete = "ERROR: Backup incomplete.";

// The dialog falls back to its not-found text when a backup ends, which the test uses as the
// signal that the command is over. Whether the file exists is recorded at that very moment, so the
// file must be complete on disk before the status changes.
TEST(BackupScenario, SavesTheDumpByteForByteAndFindsTheInstrumentAgain)
{
    CommandScenario s;
    s.rig.instrument.PowerOn();
    const std::string path = s.File("memory.kv512bak").string();
    bool notFoundAfterwards = false;

    // The answer is queued ahead of the click so that it is ready whenever the backup asks where
    // to save.
    s.WhenFound([&] {
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDC_BACKUP);
    });
    s.Then("the backup has ended", [&] { return s.StatusIs(NotFoundText); },
           [&] { notFoundAfterwards = std::filesystem::exists(path); });
    s.CloseWhenFound();
    s.Run();

    EXPECT_TRUE(notFoundAfterwards);
    // The file holds the dump's messages back to back, with no header or separator of its own.
    EXPECT_EQ(harness::ReadRawFile(path), harness::Concatenate(s.rig.instrument.MemoryDump()));
    ASSERT_EQ(s.bench.ui.FileDialogs().size(), 1u);
    // The request must be for a save dialog, not an open dialog.
    EXPECT_FALSE(s.bench.ui.FileDialogs()[0].request.open);
    EXPECT_TRUE(s.bench.ui.MessageBoxes().empty());
}

struct FaultCase {
    const char* name;
    korvane::DumpFaultSetting fault;
    std::chrono::milliseconds atLeast;  // from the click to the box
    std::chrono::milliseconds below;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const FaultCase& param, std::ostream* out) { *out << param.name; }

class BackupScenarioFault : public ::testing::TestWithParam<FaultCase> {};

// The queued path is never used: a failed dump must end in the box before a file dialog opens,
// which is why the list of file dialogs is expected to stay empty.
TEST_P(BackupScenarioFault, IsReportedIncompleteAndSavesNothing)
{
    const FaultCase& param = GetParam();
    CommandScenario s;
    s.rig.instrument.SetDumpFault(param.fault);
    s.rig.instrument.PowerOn();
    const std::string path = s.File("memory.kv512bak").string();
    Clock::time_point clicked;
    Clock::duration untilBox{};

    s.WhenFound([&] {
        s.bench.ui.QueueFileDialogAnswer(path);
        s.bench.ui.Click(s.Dialog(), IDC_BACKUP);
        clicked = Clock::now();
    });
    s.Then("the backup is reported", [&] { return s.OpenBoxText() == Incomplete; }, [&] {
        // Taken before the box is answered, so the interval covers only the wait for the box to
        // appear.
        untilBox = Clock::now() - clicked;
        s.bench.ui.AnswerMessageBox(IDOK);
    });
    // Purely a wait: the dialog has to pass through not found before CloseWhenFound looks for the
    // instrument again.
    s.Then("the backup has ended", [&] { return s.StatusIs(NotFoundText); }, [] {});
    s.CloseWhenFound();
    s.Run();

    EXPECT_GE(untilBox, param.atLeast);
    EXPECT_LT(untilBox, param.below);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(s.bench.ui.FileDialogs().empty());
}

// The lower bounds allow for the millisecond tick's rounding; a whole dump takes its 231 pauses of
// 2 ms on the instrument's side before its silence begins.
INSTANTIATE_TEST_SUITE_P(
    Faults, BackupScenarioFault,
    ::testing::Values(FaultCase{"Silence", {korvane::DumpFault::Silence, 0}, 1990ms, 3000ms},
                      FaultCase{"NoEndMarker", {korvane::DumpFault::NoEndMarker, 0}, 2450ms, 4000ms},
                      FaultCase{"EarlyEndMarker", {korvane::DumpFault::EarlyEndMarker, 100}, 0ms, 1500ms},
                      // Ends with the end marker, not the silence limit: after 230 messages.
                      FaultCase{"MissingBlock", {korvane::DumpFault::MissingBlock, 100}, 440ms, 2000ms}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
