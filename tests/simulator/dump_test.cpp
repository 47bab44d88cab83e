/*
 * Checks both directions of the memory dump on the simulated instrument. A request draws the
 * blocks, the bank records and an end marker, and the tests look at their order, their pace, the
 * set faults, a second request and a power-off on the way. In the other direction, dump messages
 * passed to Receive replace memory only while [ Write ] is held on a running instrument.
 * MemoryDump() is the reference throughout, and an identity request serves as the barrier that
 * shows when a dump has ended.
 */
#include "instrument_fixture.h"

#include <numeric>

namespace simtest {
namespace {

using korvane::DumpFault;

// 7 banks of 32 blocks, one record for each bank and the end marker: 232 messages, with the end
// marker at index 231.
constexpr std::size_t WholeDumpSize = 224 + 7 + 1;

class Dump : public InstrumentTest {
protected:
    void SetUp() override
    {
        // The prepared dump request is addressed to this id, so the instrument has to carry it
        // before the first request.
        korvane::Identity identity;
        identity.instrumentId = AddressedId;
        instrument.SetIdentity(identity);
        instrument.PowerOn();
    }

    // Requests a dump and returns everything it drew, up to the barrier reply.
    MessageList RequestDump()
    {
        instrument.Receive(DumpRequestForAddressedId);
        // The result goes back to the start of the recording, so a test that requests several
        // dumps has to drop the earlier messages itself.
        return SysExBeforeIdentityReply();
    }
};

TEST_F(Dump, WholeDumpIsEveryBlockInOrderThenTheBankRecordsThenTheEndMarker)
{
    instrument.Receive(DumpRequestForAddressedId);
    ASSERT_TRUE(recorder.WaitForSysExCount(WholeDumpSize));
    const MessageList dump = recorder.SysEx();

    ASSERT_EQ(dump.size(), WholeDumpSize);
    for (std::size_t i = 0; i < dump.size(); ++i) {
        SCOPED_TRACE(i);
        const auto [bank, index] = DumpBankAndIndex(dump[i]);
        if (i < 224) {
            // Message 69, for example, must be bank 2, index 5. The limit on the index is needed
            // too, since bank 1 with index 37 would give the same sum.
            EXPECT_EQ(bank * 32 + index, static_cast<int>(i));
            EXPECT_LT(index, 32);
        } else if (i < 231) {
            // Messages 224 to 230 carry the bank numbers 100 to 106.
            EXPECT_EQ(bank, static_cast<int>(100 + i - 224));
        } else {
            EXPECT_EQ(bank, 0x7F);
        }
        EXPECT_LE(dump[i].size(), 256u) << "more than one input buffer of the tool";
        EXPECT_EQ(dump[i].back(), 0xF7);
    }
    EXPECT_EQ(dump, instrument.MemoryDump());
}

TEST_F(Dump, MessagesArePacedAndTheClockGoesOnBetweenThem)
{
    instrument.Receive(DumpRequestForAddressedId);
    ASSERT_TRUE(recorder.WaitForSysExCount(WholeDumpSize));
    const auto arrivals = recorder.Arrivals();

    // The default value means that no dump message has been seen yet, so the first one is not
    // measured against anything.
    SteadyClock::time_point previous{};
    for (const auto& arrival : arrivals) {
        if (arrival.message.front() != 0xF0)
            continue;
        if (previous != SteadyClock::time_point{}) {
            EXPECT_GE(arrival.at - previous, korvane::SimulatedKorvane::DumpMessagePause);
        }
        // After the loop this is the arrival of the last dump message, which closes the time span
        // checked below.
        previous = arrival.at;
    }
    // The dump takes longer than one clock period, and the clock keeps going during it.
    ASSERT_TRUE(recorder.WaitForClockCount(1));
    const auto clocks = recorder.ClockTimes();
    const auto first = std::find_if(arrivals.begin(), arrivals.end(),
                                    [](const auto& arrival) { return arrival.message.front() == 0xF0; });
    // Strictly between the first and the last dump message: a clock before or after the dump
    // proves nothing.
    EXPECT_TRUE(std::any_of(clocks.begin(), clocks.end(),
                            [&](SteadyClock::time_point at) { return at > first->at && at < previous; }))
        << "no clock between the first and the last dump message";
}

TEST_F(Dump, EachFaultLeavesOutWhatItSays)
{
    // Indices into the messages of a whole dump.
    const auto wholeExcept = [](std::vector<std::size_t> left) {
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < WholeDumpSize; ++i) {
            if (std::find(left.begin(), left.end(), i) == left.end())
                indices.push_back(i);
        }
        return indices;
    };
    // Indices 0 to 222, then the end marker: 224 messages, without block 223 and without the bank
    // records.
    std::vector<std::size_t> upTo222ThenEnd(223);
    std::iota(upTo222ThenEnd.begin(), upTo222ThenEnd.end(), 0);
    upTo222ThenEnd.push_back(WholeDumpSize - 1);

    struct Case {
        const char* name;
        korvane::DumpFaultSetting fault;
        std::vector<std::size_t> sent;
    };
    const Case cases[] = {
        {"no fault", {DumpFault::None, 0}, wholeExcept({})},
        {"silence", {DumpFault::Silence, 0}, {}},
        {"block 100 missing", {DumpFault::MissingBlock, 100}, wholeExcept({100})},
        {"last block missing", {DumpFault::MissingBlock, 223}, wholeExcept({223})},
        {"no end marker", {DumpFault::NoEndMarker, 0}, wholeExcept({WholeDumpSize - 1})},
        {"end marker after block 222", {DumpFault::EarlyEndMarker, 222}, upTo222ThenEnd},
    };
    const MessageList whole = instrument.MemoryDump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        instrument.SetDumpFault(c.fault);
        // Counts the dumps of earlier cases and also their barrier replies, which stay in the
        // recording; all of them are cut off below.
        const std::size_t before = recorder.SysEx().size();
        MessageList drawn = RequestDump();
        drawn.erase(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(before));
        MessageList expected;
        // Each case lists indices only, so the expected content always comes from the instrument's
        // own memory.
        for (std::size_t index : c.sent)
            expected.push_back(whole[index]);
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(Dump, ARequestDuringTheDumpDrawsNoSecondDump)
{
    instrument.Receive(DumpRequestForAddressedId);
    // The second request must meet a dump that is under way, so the first message has to be out
    // before it is sent.
    ASSERT_TRUE(recorder.WaitForSysExCount(1));
    instrument.Receive(DumpRequestForAddressedId);
    EXPECT_EQ(SysExBeforeIdentityReply(), instrument.MemoryDump());
}

TEST_F(Dump, PowerOffEndsADumpUnderWay)
{
    instrument.Receive(DumpRequestForAddressedId);
    ASSERT_TRUE(recorder.WaitForSysExCount(10));
    instrument.PowerOff();
    // Read after the power-off has returned. A count below 232 proves that the dump was cut short
    // and had not simply finished.
    const std::size_t sent = recorder.SysEx().size();
    EXPECT_LT(sent, WholeDumpSize);
    instrument.PowerOn();
    // The barrier reply comes after the instrument is back on; an unchanged count shows that the
    // dump does not resume.
    EXPECT_EQ(SysExBeforeIdentityReply().size(), sent);
}

TEST(Memory, ContentFollowsTheSeed)
{
    // Each call builds an instrument of its own whose output goes nowhere; MemoryDump() needs
    // neither power nor a request.
    const auto dumpOf = [](std::uint32_t seed) {
        korvane::SimulatedKorvane instrument([](const Message&) {}, seed);
        return instrument.MemoryDump();
    };
    EXPECT_EQ(dumpOf(7), dumpOf(7));
    const MessageList one = dumpOf(7);
    const MessageList other = dumpOf(8);
    // The bound leaves out the last message, the end marker, which is the same for every seed.
    for (std::size_t i = 0; i + 1 < one.size(); ++i)
        EXPECT_NE(one[i], other[i]) << "message " << i << " does not follow the seed";
    EXPECT_EQ(one.back(), other.back()) << "the end marker carries no content";
}

// What the instrument takes from dump messages it receives (a restore), by its state.
TEST_F(Dump, ReceivedDumpMessagesReplaceMemoryOnlyWhileWriteIsHeldAndRunning)
{
    struct Case {
        const char* name;
        std::function<void()> enter; // from switched off with [ Write ] released
        bool replaced;
    };
    const Case cases[] = {
        {"write held",
         [&] {
             instrument.PowerOn();
             instrument.PressWrite();
         },
         true},
        {"write released", [&] { instrument.PowerOn(); }, false},
        {"boot mode",
         [&] {
             instrument.PressWrite();
             instrument.PowerOn();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves whatever state the case before ended in, so that enter() starts from switched
        // off.
        instrument.PowerOff();
        instrument.FillMemory(1);
        const MessageList backup = instrument.MemoryDump();
        instrument.FillMemory(2);
        const MessageList changed = instrument.MemoryDump();
        // If both fills gave the same content, a replaced memory could not be told from an
        // untouched one.
        ASSERT_NE(backup, changed);

        c.enter();
        for (const Message& message : backup)
            instrument.Receive(message);
        // Leaves the button up for the next case. In boot mode this also restarts the instrument,
        // and the memory must come through that unchanged.
        instrument.ReleaseWrite();
        EXPECT_EQ(instrument.MemoryDump(), c.replaced ? backup : changed);
    }
}

TEST_F(Dump, ARestoredBlockReplacesThatBlockAlone)
{
    const MessageList backup = instrument.MemoryDump();
    instrument.FillMemory(2);
    MessageList expected = instrument.MemoryDump();
    // Message 69 is bank 2, block 5. Only these two entries of the expected dump go back to the
    // old content.
    expected[69] = backup[69];
    expected[226] = backup[226]; // the record of bank 102

    // SetUp has already switched the instrument on, so this press allows the restore and does not
    // enter boot mode. No end marker follows: each message takes effect by itself.
    instrument.PressWrite();
    instrument.Receive(backup[69]);
    instrument.Receive(backup[226]);
    EXPECT_EQ(instrument.MemoryDump(), expected);
}

} // namespace
} // namespace simtest
