/*
 * Drives CMIDIOutDevice against two virtual output ports and judges it from both ends: by the
 * bytes that arrive at a port and by the system calls that were logged. The fixture owns the
 * ports, and each test makes its own device, so the device is gone before the teardown check reads
 * the log. Ports can be made to stall, to send at wire rate or to fail a chosen call, which brings
 * about the states in which the order of release, reset and close matters. Work finishes on other
 * threads, so tests wait with a deadline or look after Close has returned.
 */
#include "midi/MIDIExceptions.h"
#include "midi/MIDIOutDevice.h"
#include "midi_test_support.h"

#include "kernel/thread.h"
#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace midi_test;
using winmm::MidiBytes;
using winmm::MidiCall;

// Fills the whole message with id and then overwrites both ends, so SysEx(1) is F0, six bytes 01,
// F7. The id tells messages apart when the order is checked. Length must be at least 2 to hold
// both end bytes, and id below 0x80 to be valid sysex data.
MidiBytes SysEx(unsigned char id, std::size_t length = 8)
{
    MidiBytes message(length, id);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

// Hands over a pointer into message, not a copy; what SendLongMessage throws passes through to the
// test.
void Send(CMIDIOutDevice& device, const MidiBytes& message)
{
    device.SendLongMessage(reinterpret_cast<const char*>(message.data()), static_cast<DWORD>(message.size()));
}

// Ports are numbered in the order they are added: Open(0) reaches peer and Open(1) reaches other.
// Adding them the other way round would swap the two in the tests below.
class OutputDevice : public testing::Test {
protected:
    void SetUp() override
    {
        peer = &ports.AddOutput("KV512 Out");
        other = &ports.AddOutput("Other Out");
    }
    // Runs after the test body, when its local device is already destroyed, so calls made by the
    // device's destructor are checked too.
    void TearDown() override { EXPECT_FALSE(AnyHeaderReleasedWhileHeld()); }

    winmm::VirtualPorts ports;
    winmm::VirtualOutput* peer = nullptr;
    winmm::VirtualOutput* other = nullptr;
};

TEST_F(OutputDevice, SendingWhileClosedDoesNothing)
{
    CMIDIOutDevice device;
    auto sendBoth = [&] {
        device.SendShortMessage(0xFC);
        Send(device, SysEx(1));
    };
    EXPECT_NO_THROW(sendBoth()); // never opened
    // The fault has to be used up by the Open that throws, because the Open(0) after the second
    // sendBoth must succeed.
    ports.Fail(MidiCall::OutOpen, MMSYSERR_NODRIVER);
    EXPECT_THROW(device.Open(0), midi::CMIDIOutException);
    EXPECT_NO_THROW(sendBoth()); // open failed
    device.Open(0);
    device.Close();
    EXPECT_NO_THROW(sendBoth()); // closed again
    // The zero counts cover all three rounds: a closed device must not even call the port, rather
    // than call it and swallow the error.
    EXPECT_EQ(CallCount(MidiCall::OutShortMsg), 0u);
    EXPECT_EQ(CallCount(MidiCall::OutPrepareHeader), 0u);
    EXPECT_TRUE(peer->TakeMessages().empty());
}

TEST_F(OutputDevice, FailedOpenLeavesItClosedAndTheNextOpenWorks)
{
    CMIDIOutDevice device;
    try {
        // With two ports the valid ids are 0 and 1, so 5 is refused as a bad device id. The
        // exception text is compared with that of a fresh exception for the same code, which keeps
        // the wording out of the test.
        device.Open(5);
        FAIL() << "no exception";
    } catch (const midi::CMIDIOutException& failure) {
        EXPECT_STREQ(failure.what(), midi::CMIDIOutException(MMSYSERR_BADDEVICEID).what());
    }
    // The log already holds calls from the failed Open; the mark separates them from those of
    // Close, which must make none.
    const std::size_t mark = winmm::CallLog().size();
    device.Close();
    EXPECT_TRUE(CallsSince(mark).empty());
    device.Open(1);
    device.SendShortMessage(0xFC);
    EXPECT_EQ(other->WaitForMessage(Deadline), MidiBytes{0xFC});
}

TEST_F(OutputDevice, OpenWhileOpenedClosesFirstAndReleasesEveryRecord)
{
    CMIDIOutDevice device;
    device.Open(0);
    Send(device, SysEx(1));
    Send(device, SysEx(2));
    device.Open(1);
    // A snapshot taken as soon as Open returns. Both unprepare calls must come before the close,
    // since a header has to be released while its port handle is still valid, and opening the new
    // port must be the last call of all.
    const auto calls = CallsSince(0);
    const auto closeAt = std::find(calls.begin(), calls.end(), MidiCall::OutClose);
    ASSERT_NE(closeAt, calls.end());
    EXPECT_EQ(std::count(calls.begin(), closeAt, MidiCall::OutUnprepareHeader), 2);
    EXPECT_EQ(calls.back(), MidiCall::OutOpen);
    EXPECT_FALSE(peer->IsOpen());
    EXPECT_TRUE(other->IsOpen());
    EXPECT_EQ(peer->TakeMessages(), (std::vector<MidiBytes>{SysEx(1), SysEx(2)}));
}

TEST_F(OutputDevice, FailingPortCloseIsNotReported)
{
    CMIDIOutDevice device;
    device.Open(0);
    ports.Fail(MidiCall::OutClose, MMSYSERR_ERROR);
    EXPECT_NO_THROW(device.Close());
    // Although the port reported an error, the device must count as closed: this message may not
    // reach the system.
    device.SendShortMessage(0xFC);
    EXPECT_EQ(CallCount(MidiCall::OutShortMsg), 0u);
}

TEST_F(OutputDevice, CallerMayFreeItsBytesRightAfterSending)
{
    CMIDIOutDevice device;
    device.Open(0);
    const MidiBytes expected = SysEx(0x42, 200);
    auto bytes = std::make_unique<MidiBytes>(expected);
    Send(device, *bytes);
    // Overwriting before freeing makes the test dependable: freed memory often keeps its old
    // contents, so a device that held on to the pointer could still send the right bytes.
    std::fill(bytes->begin(), bytes->end(), 0x00);
    bytes.reset();
    EXPECT_EQ(peer->WaitForMessage(Deadline), expected);
}

TEST_F(OutputDevice, LongMessagesGoOutInOrderAndAShortOneGoesAheadOfThem)
{
    // MIDI sends 31250 bits a second and 10 bits a byte, so 100 bytes take 32 ms. The queue is
    // therefore still full when the short message is sent.
    other->SetDinWireRate(true); // each long message takes 32 ms on the wire
    CMIDIOutDevice device;
    device.Open(1);
    for (unsigned char id = 1; id <= 5; ++id)
        Send(device, SysEx(id, 100));
    // A short message is packed with its status in the lowest byte, so 0x00403CB0 goes out as B0
    // 3C 40.
    device.SendShortMessage(0x00403CB0);
    device.Close();
    const MidiBytes shortMessage{0xB0, 0x3C, 0x40};
    auto sent = other->TakeMessages();
    const auto shortAt = std::find(sent.begin(), sent.end(), shortMessage);
    ASSERT_NE(shortAt, sent.end());
    // Index 0 or 1 is accepted, because the first long message may or may not have been on the
    // wire when the short one came.
    EXPECT_LE(shortAt - sent.begin(), 1) << "behind the message on the wire, ahead of the waiting ones";
    // With the short message taken out, the rest must be the five long ones in the order sent.
    sent.erase(shortAt);
    std::vector<MidiBytes> expected;
    for (unsigned char id = 1; id <= 5; ++id)
        expected.push_back(SysEx(id, 100));
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(CallCount(MidiCall::OutUnprepareHeader), 5u);
    EXPECT_EQ(CallCount(MidiCall::OutReset), 0u) << "everything handed over went out";
}

// Reports that come while the worker is busy merge into one wake-up: the worker lags behind by
// one record, and Close releases the rest. The peer lets the messages go out one step at a time;
// nothing is sent while the worker is held, since it holds the queue's lock while it releases.
TEST_F(OutputDevice, MergedWakeUpsReleaseOneRecordEach)
{
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    int allowed = 0; // messages that may finish going out
    int received = 0;
    auto allow = [&](int count) {
        {
            std::lock_guard lock(gateMutex);
            allowed = count;
        }
        gateChanged.notify_all();
    };
    // Message n is counted on arrival and then blocks its delivery until allowed reaches n, so
    // allow(1) lets just the first one finish.
    peer->SetReceiver([&](const MidiBytes&) {
        std::unique_lock lock(gateMutex);
        ++received;
        gateChanged.wait(lock, [&] { return received <= allowed; });
    });
    CMIDIOutDevice device;
    device.Open(0);
    {
        // Holds the worker inside its first unprepare call until the end of this block. All three
        // messages are queued before allow(1), so no Send has to wait for the lock the held worker
        // owns.
        winmm::CallHold holdRelease(MidiCall::OutUnprepareHeader);
        Send(device, SysEx(1));
        Send(device, SysEx(2));
        Send(device, SysEx(3));
        allow(1);
        ASSERT_TRUE(holdRelease.WaitUntilHeld(1, Deadline)); // the worker is releasing the first
        allow(3);
        winmm::WaitForCallbacks(); // the second and third are reported sent meanwhile
    }
    // Let go, the worker finishes the first record and finds one merged wake-up for the other two
    // reports, which releases the second. The third stays until another report comes.
    ASSERT_TRUE(Eventually([] { return CallCount(MidiCall::OutUnprepareHeader) == 2; }));
    allow(4);
    Send(device, SysEx(4)); // its report releases the third
    ASSERT_TRUE(Eventually([] { return CallCount(MidiCall::OutUnprepareHeader) == 3; }));
    // After the fourth report has been delivered the count must still be 3: one wake-up releases
    // one record, and the fourth is left for Close.
    winmm::WaitForCallbacks();
    EXPECT_EQ(CallCount(MidiCall::OutUnprepareHeader), 3u);
    device.Close();
    EXPECT_EQ(CallCount(MidiCall::OutUnprepareHeader), 4u);
    // The receiver changes the counter on another thread, so it is read under the same lock.
    std::lock_guard lock(gateMutex);
    EXPECT_EQ(received, 4);
}

TEST_F(OutputDevice, CloseLetsQueuedMessagesGoOutAtWireRate)
{
    peer->SetDinWireRate(true);
    CMIDIOutDevice device;
    device.Open(0);
    for (unsigned char id = 1; id <= 3; ++id)
        Send(device, SysEx(id, 300));
    // Three messages of 300 bytes need about 288 ms, so most of them are still waiting here. Close
    // has to sit that out; a reset would cut them off, hence the zero count below.
    device.Close();
    EXPECT_EQ(peer->TakeMessages(), (std::vector<MidiBytes>{SysEx(1, 300), SysEx(2, 300), SysEx(3, 300)}));
    EXPECT_EQ(CallCount(MidiCall::OutReset), 0u);
}

TEST_F(OutputDevice, CloseOnAHangingPortTakesTheMessagesBack)
{
    peer->SetStalled(true);
    CMIDIOutDevice device;
    device.Open(0);
    Send(device, SysEx(1));
    Send(device, SysEx(2));
    device.Close();
    // Since nothing moves on a stalled port, Close must stop waiting and reset it, which hands
    // both buffers back. Then they can be unprepared and the port closed.
    EXPECT_EQ(CallCount(MidiCall::OutReset), 1u);
    EXPECT_EQ(CallCount(MidiCall::OutUnprepareHeader), 2u);
    EXPECT_FALSE(peer->IsOpen());
    peer->SetStalled(false);
    device.Open(0);
    Send(device, SysEx(3));
    // The first message to arrive after reopening is the third, so the two taken back were dropped
    // and not sent late.
    EXPECT_EQ(peer->WaitForMessage(Deadline), SysEx(3));
}

TEST_F(OutputDevice, WaitUntilSentReturnsOnceTheLastMessageIsOnTheWireServingTheCallerMeanwhile)
{
    peer->SetDinWireRate(true); // 96 ms a message
    CMIDIOutDevice device;
    device.Open(0);
    for (unsigned char id = 1; id <= 3; ++id)
        Send(device, SysEx(id, 300));
    int served = 0;

    // The messages are examined before Close is called, so their arrival is owed to this wait and
    // not to the one in Close.
    EXPECT_TRUE(device.WaitUntilSent([&] { ++served; }));

    EXPECT_EQ(peer->TakeMessages(), (std::vector<MidiBytes>{SysEx(1, 300), SysEx(2, 300), SysEx(3, 300)}));
    // The callback has to run repeatedly during the wait of about 288 ms, not just once at its
    // start or end.
    EXPECT_GT(served, 1);
    EXPECT_EQ(CallCount(MidiCall::OutReset), 0u);
    device.Close();
}

TEST_F(OutputDevice, WaitUntilSentWithNothingToSendReturnsAtOnce)
{
    CMIDIOutDevice device;
    int served = 0;
    EXPECT_TRUE(device.WaitUntilSent([&] { ++served; })); // closed
    device.Open(0);
    Send(device, SysEx(1));
    ASSERT_TRUE(peer->WaitForMessage(Deadline));
    // The message is on the wire; its report may still be on its way to the device.
    EXPECT_TRUE(device.WaitUntilSent([] {}));
    served = 0;
    // The wait before this one absorbed a report that might still have been under way. Now nothing
    // is outstanding, so the callback must not run at all.
    EXPECT_TRUE(device.WaitUntilSent([&] { ++served; }));
    EXPECT_EQ(served, 0);
    device.Close();
}

TEST_F(OutputDevice, WaitUntilSentOnAHangingPortGivesUpWithoutThrowing)
{
    peer->SetStalled(true);
    CMIDIOutDevice device;
    device.Open(0);
    Send(device, SysEx(1));
    // Starts as true so that the check below also proves that the call returned and assigned its
    // result.
    bool sent = true;
    EXPECT_NO_THROW(sent = device.WaitUntilSent([] {}));
    EXPECT_FALSE(sent);
    // Lets the message go out, so that Close does not meet a hanging port.
    peer->SetStalled(false);
    device.Close();
}

TEST_F(OutputDevice, RefusedMessagesAreReleasedAndReported)
{
    CMIDIOutDevice device;
    device.Open(0);
    ports.Fail(MidiCall::OutPrepareHeader, MMSYSERR_NOMEM);
    EXPECT_THROW(Send(device, SysEx(1)), midi::CMIDIOutException);
    // A header that could not be prepared must not be sent.
    EXPECT_EQ(CallCount(MidiCall::OutLongMsg), 0u);
    ports.Fail(MidiCall::OutLongMsg, MIDIERR_NOTREADY);
    try {
        Send(device, SysEx(2));
        FAIL() << "no exception";
    } catch (const midi::CMIDIOutException& failure) {
        EXPECT_STREQ(failure.what(), midi::CMIDIOutException(MIDIERR_NOTREADY).what());
    }
    // One in total: the second message was prepared and then refused, so it needs its unprepare;
    // the first was never prepared and must not get one.
    EXPECT_EQ(CallCount(MidiCall::OutUnprepareHeader), 1u);
    ports.Fail(MidiCall::OutShortMsg, MMSYSERR_ERROR);
    EXPECT_THROW(device.SendShortMessage(0xFC), midi::CMIDIOutException);
    device.SendShortMessage(0xFC); // still opened
    EXPECT_EQ(peer->WaitForMessage(Deadline), MidiBytes{0xFC});
    device.Close();
    // A refused message that still counted as outstanding would keep Close waiting for a report
    // that never comes, and end in a reset.
    EXPECT_EQ(CallCount(MidiCall::OutReset), 0u) << "Close waited for a message it never handed over";
}

TEST_F(OutputDevice, WorkerThatCannotStartLeavesItClosedWithThePortClosed)
{
    CMIDIOutDevice device;
    {
        // Threads cannot be created within this block. The port is opened before the worker is
        // started, so the failing Open has to close it again; the Open after the block shows that
        // the device remains usable.
        kernel::ThreadCreationFailure noThreads;
        try {
            device.Open(0);
            FAIL() << "no exception";
        } catch (const midi::CMIDIOutException& failure) {
            EXPECT_STREQ(failure.what(), midi::CMIDIOutException(MMSYSERR_NOMEM).what());
        }
    }
    EXPECT_FALSE(peer->IsOpen());
    device.SendShortMessage(0xFC);
    EXPECT_EQ(CallCount(MidiCall::OutShortMsg), 0u);
    device.Open(0);
    device.SendShortMessage(0xFC);
    EXPECT_EQ(peer->WaitForMessage(Deadline), MidiBytes{0xFC});
}

TEST_F(OutputDevice, NoEventMeansNoDevice)
{
    kernel::EventCreationFailure noEvents;
    // The failure comes from the constructor, before any port is involved, and has its own
    // exception type.
    EXPECT_THROW(CMIDIOutDevice device, midi::CMIDIOutEventFailure);
}

} // namespace

namespace {

// Allocations made while it lives are left out of the leak check: what a device leaves with a
// port that hangs is meant to stay allocated.
struct KeptOutOfLeakCheck {
#if defined(__SANITIZE_ADDRESS__)
    // Switches leak detection off for allocations made by the current thread while this object
    // lives. Without the address sanitizer the struct is empty.
    __lsan::ScopedDisabler disabler;
#endif
};

// A port that hangs and refuses the reset as well: Close gives up waiting, leaves the messages the
// port still holds with it (their records are neither unprepared nor freed), and returns without
// throwing; what the port hands back later is ignored.
TEST_F(OutputDevice, CloseReturnsWhenThePortRefusesTheResetAndLeavesItsMessagesWithIt)
{
    peer->SetStalled(true);
    CMIDIOutDevice device;
    device.Open(0);
    {
        // Covers the two sends alone, so leaks from the rest of the test are still found.
        [[maybe_unused]] KeptOutOfLeakCheck keep;
        Send(device, SysEx(1));
        Send(device, SysEx(2));
    }
    ports.Fail(MidiCall::OutReset, MMSYSERR_ERROR);
    std::atomic<bool> closed{false};
    // Close runs on its own thread, so that one that never returns shows up as a failed check and
    // not as a hanging test.
    std::thread closing([&] {
        EXPECT_NO_THROW(device.Close());
        closed = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!closed && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Read before the port is let go: after that even a Close that had been stuck could finish,
    // and the result would prove nothing.
    const bool returned = closed;
    peer->SetStalled(false); // lets a Close that still waits go on, so that the test ends
    closing.join();
    EXPECT_TRUE(returned) << "Close still waited after 10 s";
    EXPECT_EQ(CallCount(MidiCall::OutUnprepareHeader), 0u);
    EXPECT_EQ(CallCount(MidiCall::OutClose), 1u);
    // The port now sends what it held and hands it back, to a device that no longer has it.
    EXPECT_EQ(peer->WaitForMessage(Deadline), SysEx(1));
    EXPECT_EQ(peer->WaitForMessage(Deadline), SysEx(2));
    // Waits until the late reports have been delivered, so that a release caused by them would
    // show in the count.
    winmm::WaitForCallbacks();
    EXPECT_EQ(CallCount(MidiCall::OutUnprepareHeader), 0u);
}

} // namespace
