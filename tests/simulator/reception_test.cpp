/*
 * Feeds the simulated instrument raw MIDI bytes and checks what it records: how a stream is cut
 * into messages, that recording and MIDI Stop counting work without power, and that parallel
 * senders lose nothing. The records are read straight from the instrument, while replies reach the
 * recorder on the transmitter thread, so the tests wait for those before looking at them.
 */
#include "instrument_fixture.h"

#include <thread>

namespace simtest {
namespace {

using Reception = InstrumentTest;

TEST_F(Reception, TheStreamIsCutIntoWholeMessagesHoweverItArrives)
{
    instrument.PowerOn();
    const Message stream = {
        0xFC,                               // MIDI Stop
        0xF0, 0x01, 0xF8, 0x02, 0xF7,       // a clock inside a system-exclusive message
        0x90, 0x3C, 0x40,                   // a note
        0xF0, 0x05, 0x06, 0xB0, 0x07, 0x08, // a message broken by a control change
        0x11, 0xFC,                         // a stray data byte, MIDI Stop
    };
    // The clock comes out ahead of the message it interrupted, and that message comes out without
    // it. The broken message and the stray byte leave no entry.
    const MessageList expected = {
        {0xFC}, {0xF8}, {0xF0, 0x01, 0x02, 0xF7}, {0x90, 0x3C, 0x40}, {0xB0, 0x07, 0x08}, {0xFC},
    };
    // The 17 bytes go in whole, singly and in fours. In fours the cuts fall inside the first
    // system-exclusive message and inside the note, and the last piece is a single byte, so its
    // length has to be capped.
    for (const std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(piece);
        korvane::SimulatedKorvane fresh([](const Message&) {});
        for (std::size_t at = 0; at < stream.size(); at += piece)
            fresh.Receive(stream.data() + at, std::min(piece, stream.size() - at));
        EXPECT_EQ(fresh.ReceivedMessages(), expected);
        EXPECT_EQ(fresh.MidiStopCount(), 2);
    }

    // A request that arrives in pieces is answered like a whole one.
    for (const unsigned char byte : IdentityRequest)
        instrument.Receive(&byte, 1);
    ASSERT_TRUE(recorder.WaitForSysExCount(1));
    EXPECT_TRUE(IsIdentityReply(recorder.SysEx().front()));
}

TEST_F(Reception, RecordsAndCountsAlsoWhileSwitchedOff)
{
    instrument.Receive({0xFC});
    instrument.Receive(IdentityRequest);
    EXPECT_EQ(instrument.ReceivedMessages(), (MessageList{{0xFC}, IdentityRequest}));
    EXPECT_EQ(instrument.MidiStopCount(), 1);
}

// Senders on several threads while another switches [ Write ] and reads the records.
TEST_F(Reception, ManySendersAtOnceLoseNothing)
{
    constexpr int Senders = 4;
    constexpr int RoundsEach = 200;
    instrument.PowerOn();
    std::atomic<bool> sending{true};
    std::thread presser([&] {
        while (sending.load()) {
            instrument.PressWrite();
            instrument.ReleaseWrite();
            (void)instrument.ReceivedMessages();
            (void)instrument.MemoryDump();
        }
    });
    std::vector<std::thread> senders;
    for (int s = 0; s < Senders; ++s) {
        senders.emplace_back([&] {
            for (int round = 0; round < RoundsEach; ++round) {
                instrument.Receive(IdentityRequest);
                instrument.Receive({0xFC});
            }
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    // Cleared only after the senders are joined, so the presser is not stopped while messages are
    // still being sent.
    sending.store(false);
    presser.join();

    // 4 senders with 200 rounds each make 800 stops, 1600 messages and 800 replies.
    EXPECT_EQ(instrument.MidiStopCount(), Senders * RoundsEach);
    EXPECT_EQ(instrument.ReceivedMessages().size(), std::size_t{2 * Senders * RoundsEach});
    ASSERT_TRUE(recorder.WaitForSysExCount(Senders * RoundsEach));
    for (const Message& reply : recorder.SysEx())
        EXPECT_TRUE(IsIdentityReply(reply));
}

} // namespace
} // namespace simtest
