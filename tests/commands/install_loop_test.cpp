// The install loop that runs on entry to StateInstalling: what goes out, the pictures and the
// progress positions after each message, an abort while it runs, Continue clicked twice, and a
// port that does not finish sending.
#include "command_bench.h"

#include "simulator/firmware_image.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using commands::CommandBench;

// Copies the entries added after a count was taken: with 5 entries and `from` 3, the last two.
// `from` must not exceed the present size, which holds for histories that only grow.
template <typename T>
std::vector<T> Since(const std::vector<T>& history, std::size_t from)
{
    return std::vector<T>(history.begin() + static_cast<std::ptrdiff_t>(from), history.end());
}

// One position for each message, in thousandths of the messages before it, rounded down: for
// message index 2 of 3 that is 2 * 1000 / 3 = 666. The full 1000 is never expected.
struct InstallCase {
    std::size_t messages;
    std::vector<int> positionsAfterEachSend;
};

void PrintTo(const InstallCase& param, std::ostream* out) { *out << param.messages << " messages"; }

class InstallLoop : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallLoop, SendsTheImageInOrderWithAlternatingPicturesAndProgress)
{
    const InstallCase& param = GetParam();
    CommandBench bench;
    bench.OpenInFound();
    const korvane::MessageList image = korvane::BuildFirmwareImage(param.messages, 0x0209);
    // Set directly, so the loop is tested without the file dialog and without the states that lead
    // up to it.
    bench.dialog.m_firmwareMessages = image;
    // OpenInFound leaves entries in these histories, so each is counted before the loop and only
    // the rest is compared.
    const std::size_t progressBefore = bench.Progress().size();
    const std::size_t picturesBefore = bench.Pictures().size();
    const std::size_t sentBefore = bench.LongMessagesSent();

    bench.dialog.SetState(StateInstalling, 0);
    // The loop posts the next state; nothing enters it before the loop has ended.
    EXPECT_EQ(bench.State(), StateInstalling);
    bench.PumpUntil([&] { return bench.State() == StateReleaseWrite; }, "StateReleaseWrite is entered");

    // For 3 messages the whole list is 0, 0, 333, 666, 0. With no messages it is 0, 0: the entry
    // and the end.
    std::vector<int> positions{0};  // the entry of StateInstalling
    positions.insert(positions.end(), param.positionsAfterEachSend.begin(), param.positionsAfterEachSend.end());
    positions.push_back(0);  // when every message has gone out
    EXPECT_EQ(Since(bench.Progress(), progressBefore), positions);

    // An even index shows the same picture as the entry, so that picture is expected twice at the
    // start. For 3 messages: installing, installing, alternate, installing, connected.
    std::vector<WORD> pictures{IDB_INSTALLING};  // the entry of StateInstalling
    for (std::size_t index = 0; index < param.messages; ++index)
        pictures.push_back(index % 2 == 0 ? IDB_INSTALLING : IDB_INSTALLING_ALT);
    pictures.push_back(IDB_CONNECTED);  // StateReleaseWrite
    EXPECT_EQ(Since(bench.Pictures(), picturesBefore), pictures);

    EXPECT_EQ(bench.LongMessagesSent() - sentBefore, param.messages);
    EXPECT_EQ(bench.TakeSent(param.messages), image);
    EXPECT_FALSE(bench.bench.ui.IsWaitCursorShown());
}

// The case without messages checks that an empty image still passes through to StateReleaseWrite
// instead of stopping in the loop.
INSTANTIATE_TEST_SUITE_P(Images, InstallLoop,
                         ::testing::Values(InstallCase{0, {}}, InstallCase{1, {0}}, InstallCase{3, {0, 333, 666}},
                                           InstallCase{4, {0, 250, 500, 750}}),
                         [](const auto& info) { return std::to_string(info.param.messages) + "Messages"; });

constexpr const char* AbortedQuestion =
    "Please keep the [ Write ] button pressed.\n\nFirmware Update was aborted.\nTry Again?";

struct AbortCase {
    const char* name;
    int clockAtPosition;  // the clock comes in the pumping after the send that set this position
    std::size_t sent;
    std::vector<int> positions;
    int answer;
    int stateAfter;  // what the answer posts; no StateReleaseWrite comes after it
};

void PrintTo(const AbortCase& param, std::ostream* out) { *out << param.name; }

class InstallAbort : public ::testing::TestWithParam<AbortCase> {};

TEST_P(InstallAbort, AClockSendsNothingMoreKeepsThePositionAndNeverReachesTheRelease)
{
    const AbortCase& param = GetParam();
    CommandBench bench;
    bench.OpenInFound();
    bench.dialog.m_firmwareMessages = korvane::BuildFirmwareImage(4, 0x0209);
    const std::size_t progressBefore = bench.Progress().size();
    const std::size_t sentBefore = bench.LongMessagesSent();

    bench.bench.ui.Then(
        "the message has gone out", [&] { return bench.Progress().back() == param.clockAtPosition; },
        [&] { bench.dialog.OnDeviceEvent(EventClock); });
    bench.bench.ui.QueueMessageBoxAnswer(param.answer);
    bench.dialog.SetState(StateInstalling, 0);
    bench.bench.ui.PumpWaiting();

    EXPECT_EQ(bench.LongMessagesSent() - sentBefore, param.sent);
    EXPECT_EQ(Since(bench.Progress(), progressBefore), param.positions);
    EXPECT_EQ(bench.BoxTexts(), std::vector<std::string>{AbortedQuestion});
    EXPECT_EQ(bench.State(), param.stateAfter);
    EXPECT_FALSE(bench.bench.ui.IsWaitCursorShown());
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, InstallAbort,
    ::testing::Values(AbortCase{"AfterMessageOneOfFourNo", 250, 2, {0, 0, 250}, IDNO, StateIdentify},
                      AbortCase{"InTheLastPassNo", 750, 4, {0, 0, 250, 500, 750}, IDNO, StateIdentify},
                      AbortCase{"InTheLastPassYes", 750, 4, {0, 0, 250, 500, 750}, IDYES, StateTurnOff}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallContinue, TwoQueuedClicksStartOneInstall)
{
    CommandBench bench;
    bench.OpenInFound();
    const korvane::MessageList image = korvane::BuildFirmwareImage(4, 0x0209);
    bench.dialog.m_firmwareMessages = image;
    bench.dialog.SetState(StateHoldWrite, 0);
    const std::size_t sentBefore = bench.LongMessagesSent();

    ASSERT_TRUE(bench.bench.ui.Click(bench.Window(), IDC_CONTINUE));
    ASSERT_TRUE(bench.bench.ui.Click(bench.Window(), IDC_CONTINUE));
    bench.PumpUntil([&] { return bench.State() == StateReleaseWrite; }, "StateReleaseWrite is entered");
    bench.bench.ui.PumpWaiting();

    EXPECT_EQ(bench.LongMessagesSent() - sentBefore, image.size());
    EXPECT_EQ(bench.TakeSent(image.size()), image);
    EXPECT_TRUE(bench.TakeSentNow().empty());
    EXPECT_EQ(bench.State(), StateReleaseWrite);
}

// The release step means the instrument has every byte; a port that never finishes sending the
// image must not lead there.
TEST(InstallDrain, APortThatDoesNotFinishSendingAbortsTheInstall)
{
    CommandBench bench;
    bench.OpenInFound();
    bench.dialog.m_firmwareMessages = korvane::BuildFirmwareImage(2, 0x0209);
    bench.instrumentIn.SetStalled(true);
    bench.bench.ui.QueueMessageBoxAnswer(IDNO);

    bench.dialog.SetState(StateInstalling, 0);
    bench.bench.ui.PumpWaiting();
    bench.instrumentIn.SetStalled(false);

    EXPECT_EQ(bench.BoxTexts(), std::vector<std::string>{AbortedQuestion});
    EXPECT_EQ(bench.State(), StateIdentify);
    EXPECT_FALSE(bench.bench.ui.IsWaitCursorShown());
}

} // namespace
