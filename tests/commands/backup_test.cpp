// The Backup: its two ends, the completeness test (every numbered block and the end marker), a
// second backup in the same dialog, the re-send pacing, the progress positions and the file it
// saves. The test plays the instrument pass by pass on a manual clock.
#include "command_bench.h"

#include "harness/every_look.h"
#include "harness/message_files.h"
#include "simulator/korvane_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

namespace {

using commands::BankRecord;
using commands::CommandBench;
using commands::DumpBlock;
using commands::EndMarker;

constexpr const char* Incomplete = "ERROR: Backup incomplete.";

// Dump messages by the millisecond after the start at which they reach the dialog.
using Schedule = std::multimap<DWORD, korvane::Message>;

struct BackupRun {
    std::vector<DWORD> requestTimes;  // every dump request, by the millisecond after the start
    std::optional<DWORD> endTime;     // when the save dialog or the box opened
    bool saveDialogShown = false;
    std::vector<std::string> boxes;
    std::vector<int> progress;  // every position set from the start on
};

// Presses Backup and plays the instrument: the clock moves 1 ms at every look at the queue, the
// scheduled messages arrive when due, and the first box or save dialog ends the play with
// `saveAs` as the answer (nothing: cancel).
BackupRun RunBackup(CommandBench& bench, const Schedule& schedule, std::optional<std::string> saveAs = {})
{
    BackupRun run;
    auto& ui = bench.bench.ui;
    const DWORD start = bench.clock.Now();
    const std::size_t sentBefore = bench.LongMessagesSent();
    const std::size_t progressBefore = bench.Progress().size();
    auto recordRequests = [&] {
        const DWORD elapsed = bench.clock.Now() - start;
        while (run.requestTimes.size() < bench.LongMessagesSent() - sentBefore)
            run.requestTimes.push_back(elapsed);
    };
    harness::EveryLook(ui, "the instrument answers the backup", [&] {
        recordRequests();
        const DWORD elapsed = bench.clock.Now() - start;
        if (ui.OpenFileDialog() != nullptr) {
            run.endTime = elapsed;
            run.saveDialogShown = true;
            ui.AnswerFileDialog(saveAs);
            return false;
        }
        if (ui.OpenMessageBox() != nullptr) {
            run.endTime = elapsed;
            ui.AnswerMessageBox(IDOK);
            return false;
        }
        auto [first, last] = schedule.equal_range(elapsed);
        for (auto due = first; due != last; ++due)
            bench.Receive(due->second);
        bench.clock.Advance(1);
        return true;
    });

    bench.dialog.OnBnClickedBackup();

    recordRequests();
    run.boxes = bench.BoxTexts();
    const std::vector<int> progress = bench.Progress();
    run.progress.assign(progress.begin() + static_cast<std::ptrdiff_t>(progressBefore), progress.end());
    return run;
}

// The schedule of these messages, one a millisecond from `first` on.
Schedule OneAMillisecond(const korvane::MessageList& messages, DWORD first = 10)
{
    Schedule schedule;
    for (const korvane::Message& message : messages)
        schedule.emplace(first++, message);
    return schedule;
}

korvane::MessageList Blocks(int first, int last)
{
    korvane::MessageList blocks;
    for (int block = first; block <= last; ++block)
        blocks.push_back(DumpBlock(block));
    return blocks;
}

korvane::MessageList WholeDump()
{
    korvane::MessageList dump = Blocks(0, korvane::KorvaneMemory::BlockCount - 1);
    for (int bank = 0; bank < korvane::KorvaneMemory::BankCount; ++bank)
        dump.push_back(BankRecord(bank));
    dump.push_back(EndMarker());
    return dump;
}

korvane::MessageList Join(korvane::MessageList first, const korvane::MessageList& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A whole dump without the numbered block `block`.
korvane::MessageList WithoutBlock(int block)
{
    korvane::MessageList dump = WholeDump();
    dump.erase(dump.begin() + block);
    return dump;
}

korvane::MessageList Reversed(korvane::MessageList messages)
{
    std::reverse(messages.begin(), messages.end());
    return messages;
}

std::vector<int> Distinct(const std::vector<int>& values)
{
    std::vector<int> distinct;
    for (int value : values)
        if (distinct.empty() || distinct.back() != value)
            distinct.push_back(value);
    return distinct;
}

struct CompletenessCase {
    const char* name;
    korvane::MessageList messages;  // one a millisecond
    bool complete;
    bool endsAtOnce;  // else 2000 ms after the last message
};

void PrintTo(const CompletenessCase& param, std::ostream* out) { *out << param.name; }

class BackupCompleteness : public ::testing::TestWithParam<CompletenessCase> {};

TEST_P(BackupCompleteness, SavesExactlyWhatCameOrReportsAnIncompleteBackup)
{
    const CompletenessCase& param = GetParam();
    CommandBench bench;
    bench.OpenInFound();
    const std::string path = bench.File("memory.kv512bak").string();

    const BackupRun run = RunBackup(bench, OneAMillisecond(param.messages), path);

    const DWORD lastArrival = 10 + static_cast<DWORD>(param.messages.size()) - 1;
    ASSERT_TRUE(run.endTime);
    if (param.endsAtOnce) {
        EXPECT_LE(*run.endTime, lastArrival + 3);
    } else {
        EXPECT_GE(*run.endTime, lastArrival + 2000);
        EXPECT_LE(*run.endTime, lastArrival + 2003);
    }
    EXPECT_EQ(run.saveDialogShown, param.complete);
    if (param.complete) {
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(harness::ReadRawFile(path), harness::Concatenate(param.messages));
    } else {
        EXPECT_EQ(run.boxes, std::vector<std::string>{Incomplete});
        EXPECT_FALSE(harness::ReadRawFile(path));
    }
    EXPECT_EQ(bench.State(), StateNotFound);
    EXPECT_FALSE(bench.bench.ui.IsWaitCursorShown());
}

INSTANTIATE_TEST_SUITE_P(
    Dumps, BackupCompleteness,
    ::testing::Values(
        CompletenessCase{"WholeDump", WholeDump(), true, true},
        CompletenessCase{"BlocksMissingAndRepeated",
                         {DumpBlock(0), DumpBlock(3), DumpBlock(3), BankRecord(2), DumpBlock(223), EndMarker()}, false, true},
        CompletenessCase{"Block100Missing", WithoutBlock(100), false, true},
        CompletenessCase{"FirstBlockMissing", WithoutBlock(0), false, true},
        CompletenessCase{"BlocksRepeated", Join(Blocks(0, 120), Join(Blocks(100, 223), {EndMarker()})), true, true},
        CompletenessCase{"LowerBlockLast", Join(Blocks(0, 223), {DumpBlock(5), EndMarker()}), true, true},
        CompletenessCase{"BlocksInReverseOrder", Join(Reversed(Blocks(0, 223)), {EndMarker()}), true, true},
        CompletenessCase{"EarlyEndMarker", Join(Blocks(0, 222), {EndMarker()}), false, true},
        CompletenessCase{"NoEndMarker", Join(Blocks(0, 223), {BankRecord(0), BankRecord(6)}), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SecondBackupCase {
    const char* name;
    Schedule second;
    bool complete;
};

void PrintTo(const SecondBackupCase& param, std::ostream* out) { *out << param.name; }

class SecondBackup : public ::testing::TestWithParam<SecondBackupCase> {};

// Nothing of a first, complete backup counts toward the next one in the same dialog.
TEST_P(SecondBackup, StartsFromAnEmptyCollection)
{
    const SecondBackupCase& param = GetParam();
    CommandBench bench;
    bench.OpenInFound();
    const std::string firstPath = bench.File("first.kv512bak").string();
    const std::string secondPath = bench.File("second.kv512bak").string();
    ASSERT_TRUE(RunBackup(bench, OneAMillisecond(WholeDump()), firstPath).saveDialogShown);
    bench.dialog.SetState(StateFound, 0);

    const BackupRun run = RunBackup(bench, param.second, secondPath);

    EXPECT_EQ(run.saveDialogShown, param.complete);
    if (param.complete) {
        korvane::MessageList expected;
        for (const auto& [when, message] : param.second)
            expected.push_back(message);
        EXPECT_EQ(harness::ReadRawFile(secondPath), harness::Concatenate(expected));
    } else {
        EXPECT_EQ(run.boxes, std::vector<std::string>{Incomplete});
        EXPECT_FALSE(harness::ReadRawFile(secondPath));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dumps, SecondBackup,
    ::testing::Values(SecondBackupCase{"NoAnswer", {}, false},
                      SecondBackupCase{"Block100Missing", OneAMillisecond(WithoutBlock(100)), false},
                      SecondBackupCase{"OnlyTheEndMarker", OneAMillisecond({EndMarker()}), false},
                      SecondBackupCase{"WholeDump", OneAMillisecond(WholeDump()), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackupProgress, FollowsTheLastNumberedBlock)
{
    CommandBench bench;
    bench.OpenInFound();
    const std::string path = bench.File("memory.kv512bak").string();

    const BackupRun run = RunBackup(
        bench, OneAMillisecond({DumpBlock(0), DumpBlock(1), BankRecord(3), DumpBlock(112), DumpBlock(223), EndMarker()}),
        path);

    // The entry of StateBackingUp, the blocks, then StateNotFound's reset.
    EXPECT_EQ(Distinct(run.progress), (std::vector<int>{0, 4, 500, 995, 0}));
    EXPECT_EQ(run.boxes, std::vector<std::string>{Incomplete});
}

TEST(BackupSaveDialog, CancelledWritesNothingAndShowsNothing)
{
    CommandBench bench;
    bench.OpenInFound();

    const BackupRun run = RunBackup(bench, OneAMillisecond(WholeDump()), std::nullopt);

    EXPECT_TRUE(run.saveDialogShown);
    EXPECT_TRUE(run.boxes.empty());
    ASSERT_EQ(bench.bench.ui.FileDialogs().size(), 1u);
    EXPECT_FALSE(bench.bench.ui.FileDialogs()[0].request.open);
    EXPECT_TRUE(std::filesystem::is_empty(bench.bench.settings.Folder()));
    EXPECT_EQ(bench.State(), StateNotFound);
}

struct PacingCase {
    const char* name;
    DWORD startTick;
    std::optional<DWORD> answerAt;  // when the first dump message arrives
};

void PrintTo(const PacingCase& param, std::ostream* out) { *out << param.name; }

class BackupResend : public ::testing::TestWithParam<PacingCase> {};

// While nothing has been accepted the request goes out again, at most once every 100 ms and first
// after 100 ms; once a dump message has come, never again.
TEST_P(BackupResend, IsPacedAndStopsWithTheFirstDumpMessage)
{
    const PacingCase& param = GetParam();
    CommandBench bench;
    bench.OpenInFound();
    bench.clock.Set(param.startTick);
    Schedule schedule;
    if (param.answerAt)
        schedule.emplace(*param.answerAt, DumpBlock(0));

    const BackupRun run = RunBackup(bench, schedule);

    ASSERT_GE(run.requestTimes.size(), 2u);
    EXPECT_EQ(run.requestTimes[0], 0u);
    EXPECT_GT(run.requestTimes[1], 100u);
    for (std::size_t index = 2; index < run.requestTimes.size(); ++index)
        EXPECT_GE(run.requestTimes[index] - run.requestTimes[index - 1], 100u) << "request " << index;
    const DWORD silentUntil = param.answerAt.value_or(2000);
    EXPECT_LT(run.requestTimes.back(), silentUntil);
    // Re-sent for as long as the silence lasts, not just once.
    EXPECT_GT(run.requestTimes.back(), silentUntil - std::min<DWORD>(silentUntil, 200));

    ASSERT_TRUE(run.endTime);
    const DWORD lastArrival = param.answerAt.value_or(0);
    EXPECT_GE(*run.endTime, lastArrival + 2000);
    EXPECT_LE(*run.endTime, lastArrival + 2003);
    EXPECT_EQ(run.boxes, std::vector<std::string>{Incomplete});
    EXPECT_EQ(Distinct(run.progress), std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Answers, BackupResend,
                         ::testing::Values(PacingCase{"NoAnswer", commands::StartTick, std::nullopt},
                                           PacingCase{"NoAnswerAcrossTheTickWrap", 0xFFFFFC00, std::nullopt},
                                           PacingCase{"AnswerAfter150ms", commands::StartTick, 150},
                                           PacingCase{"AnswerAfter450ms", commands::StartTick, 450}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
