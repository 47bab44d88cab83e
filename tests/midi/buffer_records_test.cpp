#include "midi/MIDIBufferQueue.h"
#include "midi/MIDIExceptions.h"
#include "midi/MIDIInBuffer.h"
#include "midi/MIDIOutBuffer.h"
#include "midi/sysex_buffers.h"
#include "midi_test_support.h"

#include "kernel/kernel_object.h"
#include "winmm/midi_api.h"
#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace midi_test;
using winmm::MidiCall;

// A record that notes its release.
struct NotingRecord {
    // Keeps a reference to the caller's vector, which therefore has to be declared before the
    // queue so that it outlives the records.
    NotingRecord(int id, std::vector<int>& released) : id(id), released(released) {}
    ~NotingRecord() { released.push_back(id); }
    int id;
    std::vector<int>& released;
};

TEST(BufferQueue, ReleasesOldestFirstAndTheRestWhenDestroyed)
{
    std::vector<int> released;
    {
        midi::CMIDIBufferQueue<NotingRecord> queue;
        queue.RetireFront(); // empty: nothing happens
        queue.RetireAll();
        for (int id = 1; id <= 5; ++id)
            queue.Push(new NotingRecord(id, released));
        queue.RetireFront();
        queue.RetireFront();
        queue.RetireFront();
        EXPECT_EQ(released, (std::vector<int>{1, 2, 3}));
    }
    // Three records were retired by hand; the queue's destructor released 4 and 5, again oldest
    // first.
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(BufferQueue, ReservedRoomKeepsTheOrderOfPushes)
{
    std::vector<int> released;
    midi::CMIDIBufferQueue<NotingRecord> queue;
    // Taken before record 1 is pushed but used for record 2: the order follows the pushes, not the
    // reservations.
    midi::CMIDIBufferQueue<NotingRecord>::Reservation place;
    queue.Push(new NotingRecord(1, released));
    queue.Push(std::move(place), new NotingRecord(2, released));
    queue.RetireAll();
    EXPECT_EQ(released, (std::vector<int>{1, 2}));
}

void IgnoreInput(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

class InputRecord : public testing::Test {
protected:
    void SetUp() override
    {
        ports.AddInput("KV512 In");
        ASSERT_EQ(midiInOpen(&handle, 0, reinterpret_cast<DWORD_PTR>(&IgnoreInput), 0, CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
    }
    // The result is not checked, because a test may have closed the handle already.
    void TearDown() override { midiInClose(handle); }

    winmm::VirtualPorts ports;
    HMIDIIN handle = nullptr;
};

TEST_F(InputRecord, DeclaresTheFixedBufferSizeWhateverTheBuffer)
{
    std::vector<char> large(1000);
    midi::CMIDIInBuffer record(handle, large.data());
    EXPECT_EQ(record.Handle(), handle);
    EXPECT_EQ(record.Header()->lpData, large.data());
    // The constructor is given no length, so the header declares SysExBufferSize even for this
    // 1000-byte buffer. A caller's buffer must therefore hold at least that many bytes.
    EXPECT_EQ(record.Header()->dwBufferLength, SysExBufferSize);
    EXPECT_NE(record.Header()->dwFlags & MHDR_PREPARED, 0u);
}

TEST_F(InputRecord, RefusedPreparationThrowsTheSystemText)
{
    char buffer[SysExBufferSize];
    ports.Fail(MidiCall::InPrepareHeader, MMSYSERR_NOMEM);
    try {
        midi::CMIDIInBuffer record(handle, buffer);
        FAIL() << "no exception";
    } catch (const midi::CMIDIInException& failure) {
        // Compares with the text of an exception built from the same code, so the test does not
        // depend on the wording.
        EXPECT_STREQ(failure.what(), midi::CMIDIInException(MMSYSERR_NOMEM).what());
    }
    // The constructor threw, so no destructor ran, and a header that was never prepared must not
    // be unprepared.
    EXPECT_EQ(CallCount(MidiCall::InUnprepareHeader), 0u);
}

TEST_F(InputRecord, IsFreedQuietlyAfterItsPortWasClosed)
{
    char buffer[SysExBufferSize];
    auto record = std::make_unique<midi::CMIDIInBuffer>(handle, buffer);
    // Closing the port first makes the later unprepare fail with MMSYSERR_INVALHANDLE. The
    // record's destructor still makes the call but has to swallow the error, as the log and the
    // missing exception show.
    ASSERT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
    EXPECT_NO_THROW(record.reset());
    const auto log = winmm::CallLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().call, MidiCall::InUnprepareHeader);
    EXPECT_EQ(log.back().result, MMSYSERR_INVALHANDLE);
}

// Counts MOM_DONE and wakes a waiter.
struct DoneCounter {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> done{0};
    ~DoneCounter() { CloseHandle(event); }
    static void Callback(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
    {
        // The instance value is the counter's address as given to midiOutOpen, so the counter must
        // live until the port is closed.
        auto* self = reinterpret_cast<DoneCounter*>(instance);
        if (message == MOM_DONE) {
            // Counted before the event is set, so a woken waiter already sees the new count.
            ++self->done;
            SetEvent(self->event);
        }
    }
};

TEST(OutputRecord, SendsItsOwnCopyOfTheCallersBytes)
{
    winmm::VirtualPorts ports;
    winmm::VirtualOutput& peer = ports.AddOutput("KV512 Out");
    DoneCounter counter;
    HMIDIOUT handle = nullptr;
    ASSERT_EQ(midiOutOpen(&handle, 0, reinterpret_cast<DWORD_PTR>(&DoneCounter::Callback),
                          reinterpret_cast<DWORD_PTR>(&counter), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    const std::vector<unsigned char> expected{0xF0, 0x00, 0x03, 0x4E, 0x01, 0x10, 0xF7};
    {
        peer.SetStalled(true); // so the copy must be what goes out later
        auto bytes = std::make_unique<std::vector<char>>(expected.begin(), expected.end());
        midi::CMIDIOutBuffer record(handle, bytes->data(), static_cast<DWORD>(bytes->size()));
        // The caller's bytes are overwritten and then freed before sending. A record that merely
        // pointed at them could not deliver the expected message.
        std::fill(bytes->begin(), bytes->end(), 0x55);
        bytes.reset();
        record.Send();
        peer.SetStalled(false);
        // Waits for MOM_DONE inside the block, because the record is destroyed at its end and the
        // driver holds the header until then.
        ASSERT_EQ(WaitForSingleObject(counter.event, 5000), WAIT_OBJECT_0);
    }
    EXPECT_EQ(peer.WaitForMessage(Deadline), expected);
    EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
    EXPECT_FALSE(AnyHeaderReleasedWhileHeld());
}

TEST(OutputRecord, RefusedSendThrowsAndLeavesTheRecordPrepared)
{
    winmm::VirtualPorts ports;
    ports.AddOutput("KV512 Out");
    DoneCounter counter;
    HMIDIOUT handle = nullptr;
    ASSERT_EQ(midiOutOpen(&handle, 0, reinterpret_cast<DWORD_PTR>(&DoneCounter::Callback),
                          reinterpret_cast<DWORD_PTR>(&counter), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    const char message[] = {'\xF0', '\x7D', '\xF7'};
    {
        midi::CMIDIOutBuffer record(handle, message, sizeof message);
        // The failure hits the send and not the preparation, so the record exists, stays prepared
        // and is unprepared by its destructor at the end of the block.
        ports.Fail(MidiCall::OutLongMsg, MIDIERR_NOTREADY);
        EXPECT_THROW(record.Send(), midi::CMIDIOutException);
    }
    const auto log = winmm::CallLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().call, MidiCall::OutUnprepareHeader);
    // Unprepare succeeds because the refused header never entered the driver's queue; for the same
    // reason no MOM_DONE is counted.
    EXPECT_EQ(log.back().result, MMSYSERR_NOERROR);
    EXPECT_EQ(counter.done.load(), 0);
    EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
}

} // namespace
