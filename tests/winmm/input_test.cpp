#include "allocation_count.h"
#include "winmm_test_support.h"

#include "testing/manual_clock.h"
#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using namespace winmm_test;

class InputPort : public testing::Test {
protected:
    void SetUp() override { peer = &ports.AddInput("KV512 In"); }
    void TearDown() override
    {
        // A test that closes the device itself sets the handle to null, so that it is not closed a
        // second time here.
        if (handle != nullptr) {
            midiInReset(handle);
            EXPECT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
        }
    }
    void Open()
    {
        ASSERT_EQ(midiInOpen(&handle, 0, CallbackRecorder::InputProc(), recorder.Instance(), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
    }
    // Needs an open handle. Each buffer is prepared before it is added, because an unprepared one
    // is refused.
    void Supply(std::size_t count, DWORD size = 256)
    {
        for (std::size_t i = 0; i < count; ++i) {
            Buffer& buffer = buffers.emplace_back(size);
            ASSERT_EQ(midiInPrepareHeader(handle, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ(midiInAddBuffer(handle, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        }
    }
    std::vector<Callback> TrafficAfter(std::initializer_list<unsigned char> bytes)
    {
        peer->Inject(bytes);
        winmm::WaitForCallbacks();
        return recorder.Traffic();
    }

    winmm::VirtualPorts ports;
    winmm::VirtualInput* peer = nullptr;
    CallbackRecorder recorder;
    HMIDIIN handle = nullptr;
    // A deque leaves its elements where they are when it grows at the end. The device holds
    // pointers to the queued headers, so a vector that moved them would break it.
    std::deque<Buffer> buffers;
};

// Gives one "; "-ended item per callback, so a whole sequence can be compared as one string. Short
// messages print as a packed number with the status in the lowest byte: 90 3C 64 becomes 643C90.
std::string Describe(const std::vector<Callback>& callbacks)
{
    std::string text;
    char item[32];
    for (const Callback& callback : callbacks) {
        switch (callback.message) {
        case MIM_DATA: std::snprintf(item, sizeof item, "data %06X", callback.shortMessage); text += item; break;
        case MIM_ERROR: std::snprintf(item, sizeof item, "error %06X", callback.shortMessage); text += item; break;
        case MIM_LONGDATA: text += "long"; break;
        case MIM_LONGERROR: text += "broken"; break;
        default: text += "other"; break;
        }
        // Callbacks with a buffer list their bytes after the word, which also shows how much of a
        // broken message had arrived.
        for (unsigned char byte : callback.bytes) {
            std::snprintf(item, sizeof item, " %02X", byte);
            text += item;
        }
        text += "; ";
    }
    return text;
}

TEST_F(InputPort, SplitsTheStreamIntoMessages)
{
    struct Row {
        const char* name;
        std::initializer_list<unsigned char> bytes;
        const char* callbacks;
    };
    // The rows cover running status, where 3E 00 reuses the earlier 90 and gives 003E90, and its
    // end after a tune request, where a lone 3C becomes an error. A clock byte inside a system
    // exclusive message is reported at once and does not break it, whereas any other status does.
    const Row rows[] = {
        {"note on", {0x90, 0x3C, 0x64}, "data 643C90; "},
        {"running status", {0x90, 0x3C, 0x64, 0x3E, 0x00}, "data 643C90; data 003E90; "},
        {"program change", {0xC5, 0x07}, "data 0007C5; "},
        {"song position", {0xF2, 0x01, 0x02}, "data 0201F2; "},
        {"tune request ends running status", {0x90, 0x3C, 0x64, 0xF6, 0x3C}, "data 643C90; data 0000F6; error 00003C; "},
        {"note cut short", {0x90, 0x3C, 0x80, 0x3C, 0x00}, "error 003C90; data 003C80; "},
        {"stray data and end", {0x10, 0xF7}, "error 000010; error 0000F7; "},
        {"system exclusive", {0xF0, 0x7D, 0x01, 0xF7}, "long F0 7D 01 F7; "},
        {"clock inside it", {0xF0, 0x7D, 0xF8, 0x01, 0xF7}, "data 0000F8; long F0 7D 01 F7; "},
        {"broken by a status", {0xF0, 0x7D, 0x01, 0x90, 0x3C, 0x64}, "broken F0 7D 01; data 643C90; "},
        {"broken by a new start", {0xF0, 0x01, 0xF0, 0x02, 0xF7}, "broken F0 01; long F0 02 F7; "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row opens the device afresh, so running status or an unfinished message cannot
        // carry over into the next row.
        CallbackRecorder rowRecorder;
        HMIDIIN rowHandle = nullptr;
        ASSERT_EQ(midiInOpen(&rowHandle, 0, CallbackRecorder::InputProc(), rowRecorder.Instance(), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        Buffer first;
        Buffer second;
        // Two buffers are needed because a message broken by a new start uses one and the message
        // that follows uses the other.
        for (Buffer* buffer : {&first, &second}) {
            midiInPrepareHeader(rowHandle, &buffer->header, sizeof(MIDIHDR));
            midiInAddBuffer(rowHandle, &buffer->header, sizeof(MIDIHDR));
        }
        midiInStart(rowHandle);
        peer->Inject(row.bytes);
        winmm::WaitForCallbacks();
        EXPECT_EQ(Describe(rowRecorder.Traffic()), row.callbacks);
        // The unused buffers are still queued, and closing would be refused until the reset hands
        // them back.
        midiInReset(rowHandle);
        EXPECT_EQ(midiInClose(rowHandle), MMSYSERR_NOERROR);
    }
}

TEST_F(InputPort, LongMessagesGoOnInTheNextBufferAndAreDroppedWithoutOne)
{
    Open();
    Supply(2);
    midiInStart(handle);
    // The 300 bytes do not fit one buffer of 256, so the message is split into 256 and 44 bytes,
    // and both parts arrive as MIM_LONGDATA.
    std::vector<unsigned char> message(300, 0x11);
    message.front() = 0xF0;
    message.back() = 0xF7;
    peer->Inject(message);
    peer->Inject(message); // no buffer left: dropped, up to its end
    peer->Inject({0x90, 0x3C, 0x64});
    winmm::WaitForCallbacks();
    const auto traffic = recorder.Traffic();
    ASSERT_EQ(traffic.size(), 3u);
    EXPECT_EQ(traffic[0].message, MIM_LONGDATA);
    EXPECT_EQ(traffic[0].bytes, std::string(message.begin(), message.begin() + 256));
    EXPECT_EQ(traffic[0].header, &buffers[0].header);
    EXPECT_EQ(traffic[1].message, MIM_LONGDATA);
    EXPECT_EQ(traffic[1].bytes, std::string(message.begin() + 256, message.end()));
    EXPECT_EQ(traffic[1].header, &buffers[1].header);
    // The note still arrives after the dropped message, so running out of buffers affects long
    // messages only.
    EXPECT_EQ(traffic[2].shortMessage, 0x643C90u);
    // The flags are compared as a whole, so the queued flag must be gone as well once a buffer has
    // come back.
    for (const Buffer& buffer : buffers)
        EXPECT_EQ(buffer.header.dwFlags, MHDR_PREPARED | MHDR_DONE);
}

TEST_F(InputPort, AMessageFillsItsBuffersUpToTheLastByteAndEachComesBackOnce)
{
    struct Row {
        std::size_t length;
        std::vector<std::size_t> pieces;
    };
    const Row rows[] = {{255, {255}}, {256, {256}}, {257, {256, 1}}, {512, {256, 256}}, {513, {256, 256, 1}}};
    Open();
    Supply(3 * std::size(rows));
    midiInStart(handle);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        const std::size_t before = recorder.Traffic().size();
        std::vector<unsigned char> message(row.length);
        for (std::size_t i = 0; i < row.length; ++i)
            message[i] = static_cast<unsigned char>(i % 0x80);
        message.front() = 0xF0;
        message.back() = 0xF7;
        peer->Inject(message);
        winmm::WaitForCallbacks();
        const auto traffic = recorder.Traffic();
        ASSERT_EQ(traffic.size() - before, row.pieces.size());
        std::string joined;
        for (std::size_t i = 0; i < row.pieces.size(); ++i) {
            EXPECT_EQ(traffic[before + i].message, MIM_LONGDATA);
            EXPECT_EQ(traffic[before + i].bytes.size(), row.pieces[i]);
            joined += traffic[before + i].bytes;
        }
        EXPECT_EQ(joined, std::string(message.begin(), message.end()));
    }
}

TEST_F(InputPort, ADeliveryAllocatesNothingOnTheDriversThreadOnceThePortIsWarm)
{
    constexpr int Deliveries = 50;
    Open();
    Supply(Deliveries + 4);
    midiInStart(handle);
    const std::vector<unsigned char> message{0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7};
    // The first deliveries grow the port's storage.
    for (int i = 0; i < 4; ++i) {
        peer->Inject(message);
        peer->Inject({0xF8});
        winmm::WaitForCallbacks();
    }
    std::size_t allocations = 0;
    for (int i = 0; i < Deliveries; ++i) {
        const std::size_t before = winmm_test::AllocationsOnThisThread();
        peer->Inject(message);
        peer->Inject({0xF8});
        allocations += winmm_test::AllocationsOnThisThread() - before;
        winmm::WaitForCallbacks();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(recorder.Traffic().size(), 2u * (Deliveries + 4));
}

TEST_F(InputPort, ResetHandsBackEveryBufferInOrderAndStopsInput)
{
    Open();
    Supply(3);
    midiInStart(handle);
    // While a buffer is queued it can be neither unprepared nor added again, and the device cannot
    // be closed. These refusals change nothing, as the reset below still returns all three
    // buffers.
    EXPECT_EQ(midiInUnprepareHeader(handle, &buffers[0].header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiInAddBuffer(handle, &buffers[0].header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiInClose(handle), MIDIERR_STILLPLAYING);
    // With no F7 the first buffer stays partly filled, and only the reset makes it come back.
    peer->Inject({0xF0, 0x7D, 0x01}); // unfinished
    winmm::WaitForCallbacks();
    EXPECT_EQ(midiInReset(handle), MMSYSERR_NOERROR);
    // Handed back before the reset returned.
    const auto traffic = recorder.Traffic();
    ASSERT_EQ(traffic.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(traffic[i].message, MIM_LONGDATA);
        EXPECT_EQ(traffic[i].header, &buffers[i].header);
    }
    // The first buffer returns with the three bytes received so far and the others come back
    // empty, in the order they were added.
    EXPECT_EQ(traffic[0].bytes, std::string("\xF0\x7D\x01"));
    EXPECT_EQ(traffic[1].bytes, "");
    peer->Inject({0x90, 0x3C, 0x64});
    winmm::WaitForCallbacks();
    EXPECT_EQ(recorder.Traffic().size(), 3u) << "nothing after the reset";
    for (Buffer& buffer : buffers)
        EXPECT_EQ(midiInUnprepareHeader(handle, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
}

TEST_F(InputPort, NothingArrivesBeforeStart)
{
    Open();
    Supply(1);
    peer->Inject({0x90, 0x3C, 0x64});
    peer->Inject({0xF0, 0x01, 0xF7});
    winmm::WaitForCallbacks();
    EXPECT_TRUE(recorder.Traffic().empty());
    midiInStart(handle);
    // Only the message sent after the start is reported, so earlier input is not kept for later.
    // It also finds the single buffer still free, which shows that the earlier long message had
    // not used it up.
    EXPECT_EQ(Describe(TrafficAfter({0xF0, 0x02, 0xF7})), "long F0 02 F7; ");
}

TEST_F(InputPort, TimeStampsCountFromStart)
{
    // The clock reads 1000 at the start and 1250 at the message, so a stamp of 250 is relative and
    // not the tick count itself.
    kernel::ManualClock clock(1000);
    Open();
    midiInStart(handle);
    clock.Advance(250);
    const auto traffic = TrafficAfter({0xF8});
    ASSERT_EQ(traffic.size(), 1u);
    EXPECT_EQ(traffic[0].timeStamp, 250u);
}

TEST_F(InputPort, CallbacksComeOnOneSystemThreadFromOpenToClose)
{
    Open();
    midiInStart(handle);
    peer->Inject({0xF8});
    peer->Inject({0xFA});
    winmm::WaitForCallbacks();
    midiInReset(handle);
    ASSERT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
    handle = nullptr;
    const auto all = recorder.All();
    // One open, two short messages and one close make four callbacks.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.front().message, MIM_OPEN);
    EXPECT_EQ(all.back().message, MIM_CLOSE);
    for (const Callback& callback : all) {
        EXPECT_EQ(callback.thread, all.front().thread);
        // Even the open and close callbacks must not come on the thread that called midiInOpen and
        // midiInClose.
        EXPECT_NE(callback.thread, std::this_thread::get_id());
    }
}

TEST_F(InputPort, RefusesWhatIsNotReady)
{
    HMIDIIN second = nullptr;
    Open();
    // Three different refusals: device 0 is already open, device 1 does not exist, and a callback
    // is given without the flag that says it is a function.
    EXPECT_EQ(midiInOpen(&second, 0, CallbackRecorder::InputProc(), 0, CALLBACK_FUNCTION), MMSYSERR_ALLOCATED);
    EXPECT_EQ(midiInOpen(&second, 1, CallbackRecorder::InputProc(), 0, CALLBACK_FUNCTION), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiInOpen(&second, 0, CallbackRecorder::InputProc(), 0, 0), MMSYSERR_INVALPARAM);
    Buffer buffer;
    EXPECT_EQ(midiInAddBuffer(handle, &buffer.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
    // The size argument must cover the whole MIDIHDR, so one byte less is refused.
    EXPECT_EQ(midiInPrepareHeader(handle, &buffer.header, sizeof(MIDIHDR) - 1), MMSYSERR_INVALPARAM);
    // The old value is kept to show that a closed handle is recognised and answered with an error.
    HMIDIIN stale = handle;
    ASSERT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
    handle = nullptr;
    EXPECT_EQ(midiInStart(stale), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiInClose(stale), MMSYSERR_INVALHANDLE);
}

} // namespace
