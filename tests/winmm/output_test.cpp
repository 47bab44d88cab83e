#include "winmm_test_support.h"

#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <vector>

namespace {

using namespace winmm_test;
using namespace std::chrono_literals;
using winmm::MidiBytes;

class OutputPort : public testing::Test {
protected:
    void SetUp() override
    {
        peer = &ports.AddOutput("KV512 Out");
        ASSERT_EQ(midiOutOpen(&handle, 0, CallbackRecorder::OutputProc(), recorder.Instance(), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
    }
    void TearDown() override
    {
        // Tests that close the port themselves clear the handle; for the others the reset takes
        // back what is still queued, so that the close is accepted.
        if (handle == nullptr)
            return;
        midiOutReset(handle);
        EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
    }
    // The returned reference stays valid while more buffers are added, since a deque does not move
    // its elements when it grows at the end. The header must stay in place until the port gives it
    // back.
    Buffer& Prepared(const MidiBytes& message)
    {
        Buffer& buffer = buffers.emplace_back(static_cast<DWORD>(message.size()));
        std::copy(message.begin(), message.end(), buffer.bytes.begin());
        EXPECT_EQ(midiOutPrepareHeader(handle, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        return buffer;
    }
    MMRESULT SendLong(Buffer& buffer) { return midiOutLongMsg(handle, &buffer.header, sizeof(MIDIHDR)); }
    // Keeps the order in which the headers came back, so a test can compare both the order and the
    // number of returns.
    std::vector<const MIDIHDR*> Done()
    {
        std::vector<const MIDIHDR*> done;
        for (const Callback& callback : recorder.Traffic())
            if (callback.message == MOM_DONE)
                done.push_back(callback.header);
        return done;
    }

    winmm::VirtualPorts ports;
    winmm::VirtualOutput* peer = nullptr;
    CallbackRecorder recorder;
    HMIDIOUT handle = nullptr;
    std::deque<Buffer> buffers;
};

// The length includes the F0 and F7 that replace the first and last fill byte, so it must be at
// least 2. A different fill per message makes the order visible at the port.
MidiBytes SysEx(std::size_t length, unsigned char fill)
{
    MidiBytes message(length, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

TEST_F(OutputPort, ShortMessagesCarryAsManyBytesAsTheirStatusTakes)
{
    struct Row {
        DWORD message;
        MMRESULT result;
        MidiBytes sent;
    };
    const Row rows[] = {
        {0x00643C90, MMSYSERR_NOERROR, {0x90, 0x3C, 0x64}}, {0x000005C0, MMSYSERR_NOERROR, {0xC0, 0x05}},
        {0x000201F2, MMSYSERR_NOERROR, {0xF2, 0x01, 0x02}}, {0x777777FC, MMSYSERR_NOERROR, {0xFC}},
        {0x00000040, MMSYSERR_INVALPARAM, {}},               {0x000000F0, MMSYSERR_INVALPARAM, {}},
        {0x000000F7, MMSYSERR_INVALPARAM, {}},               {0x000000F6, MMSYSERR_NOERROR, {0xF6}},
        // Undefined: an input port takes them for no message, so no output sends them.
        {0x000000F4, MMSYSERR_INVALPARAM, {}},               {0x000000F5, MMSYSERR_INVALPARAM, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(midiOutShortMsg(handle, row.message), row.result);
        if (!row.sent.empty()) {
            EXPECT_EQ(peer->WaitForMessage(5s), row.sent);
        }
    }
    EXPECT_TRUE(peer->TakeMessages().empty());
}

TEST_F(OutputPort, LongMessagesGoOutInOrderAndEachComesBackOnce)
{
    EXPECT_EQ(SendLong(buffers.emplace_back(8)), MIDIERR_UNPREPARED);
    // The refused buffer is removed so that indices 0 to 2 below stand for the three messages
    // sent.
    buffers.clear();
    for (unsigned char id = 1; id <= 3; ++id)
        ASSERT_EQ(SendLong(Prepared(SysEx(10, id))), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutClose(handle), MMSYSERR_NOERROR); // lets them drain first
    EXPECT_EQ(peer->TakeMessages(), (std::vector<MidiBytes>{SysEx(10, 1), SysEx(10, 2), SysEx(10, 3)}));
    // Comparing the whole list of headers shows that none was lost and none came back twice.
    EXPECT_EQ(Done(), (std::vector<const MIDIHDR*>{&buffers[0].header, &buffers[1].header, &buffers[2].header}));
    EXPECT_EQ(recorder.All().back().message, MOM_CLOSE);
    handle = nullptr;
}

TEST_F(OutputPort, ASenderWaitsForRoomInTheQueue)
{
    peer->SetDinWireRate(true); // 400 bytes take 128 ms
    const auto start = std::chrono::steady_clock::now();
    for (unsigned char id = 1; id <= 3; ++id)
        ASSERT_EQ(SendLong(Prepared(SysEx(400, id))), MMSYSERR_NOERROR);
    // The first two fill the queue; the third had to wait until the first had gone out.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 120ms);
    EXPECT_EQ(peer->WaitForMessage(5s), SysEx(400, 1));
}

TEST_F(OutputPort, OnAHangingPortSendersAndCloseGiveUpAndResetTakesEverythingBack)
{
    peer->SetStalled(true);
    ASSERT_EQ(SendLong(Prepared(SysEx(600, 1))), MMSYSERR_NOERROR); // on its way, and stuck
    ASSERT_EQ(SendLong(Prepared(SysEx(300, 2))), MMSYSERR_NOERROR);
    // The third message is refused, not queued, so its header is missing from the list that the
    // reset gives back below.
    EXPECT_EQ(SendLong(Prepared(SysEx(300, 3))), MIDIERR_NOTREADY);
    EXPECT_EQ(midiOutShortMsg(handle, 0xFC), MIDIERR_NOTREADY);
    EXPECT_EQ(midiOutUnprepareHeader(handle, &buffers[1].header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    // A refused close leaves the handle open, which is why the reset and the second close can
    // still use it.
    EXPECT_EQ(midiOutClose(handle), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiOutReset(handle), MMSYSERR_NOERROR);
    EXPECT_EQ(Done(), (std::vector<const MIDIHDR*>{&buffers[0].header, &buffers[1].header}));
    EXPECT_EQ(midiOutUnprepareHeader(handle, &buffers[1].header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
    handle = nullptr;
    // The stalled message was taken back as well, so the port has not received even a part of it
    // as a message.
    EXPECT_TRUE(peer->TakeMessages().empty());
}

TEST_F(OutputPort, AVanishedPortCanNoLongerSendAndTheNextLongMessageIsRefusedWithItsError)
{
    ports.Remove(*peer);
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    EXPECT_EQ(midiOutShortMsg(handle, 0xFC), MMSYSERR_NODRIVER);
    ASSERT_EQ(SendLong(Prepared(SysEx(10, 1))), MMSYSERR_NOERROR);
    winmm::WaitForCallbacks();
    EXPECT_EQ(Done().size(), 1u) << "the lost message still comes back";
    // The loss is answered to the next long message, which is not taken.
    Buffer& refused = Prepared(SysEx(10, 2));
    EXPECT_EQ(SendLong(refused), MMSYSERR_NODRIVER);
    EXPECT_EQ(refused.header.dwFlags & MHDR_INQUEUE, 0u);
    EXPECT_EQ(midiOutUnprepareHeader(handle, &refused.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
    EXPECT_EQ(Done().size(), 1u);
    handle = nullptr;
}

TEST_F(OutputPort, APortThatVanishesWhileMessagesWaitReportsTheLossToTheSenderWaitingForRoom)
{
    peer->SetDinWireRate(true); // 400 bytes take 128 ms
    ASSERT_EQ(SendLong(Prepared(SysEx(400, 1))), MMSYSERR_NOERROR);
    ASSERT_EQ(SendLong(Prepared(SysEx(400, 2))), MMSYSERR_NOERROR);
    ports.Remove(*peer); // while the first is on the wire
    // The queue is full, so this sender waits; the first message lost frees the room.
    EXPECT_EQ(SendLong(Prepared(SysEx(400, 3))), MMSYSERR_NODRIVER);
    EXPECT_TRUE(peer->TakeMessages().empty());
}

} // namespace
