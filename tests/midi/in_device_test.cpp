#include "midi/MIDIExceptions.h"
#include "midi/MIDIInDevice.h"
#include "midi/sysex_buffers.h"
#include "midi_test_support.h"

#include "kernel/thread.h"
#include "testing/manual_clock.h"
#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace midi_test;
using winmm::MidiCall;

// Expected for both MMSYSERR_ALLOCATED and MMSYSERR_NOMEM from opening, in place of the system's
// own text.
constexpr char InUseText[] = "The selected MIDI Input device already in use.\n"
                             "Please close the software that is using this device and try again.";

class InputDevice : public testing::Test {
protected:
    void SetUp() override
    {
        // The order of adding gives the device ids: this port is 0 and the other is 1.
        peer = &ports.AddInput("KV512 In");
        other = &ports.AddInput("Other In");
    }
    // Devices are locals of the test bodies and are destroyed before this runs, so the check
    // covers the calls of their destructors too.
    void TearDown() override { EXPECT_FALSE(AnyHeaderReleasedWhileHeld()); }

    char* Buffer(std::size_t index) { return &buffers[index * SysExBufferSize]; }
    void OpenAndSupply(midi::CMIDIInDevice& device, std::size_t count, UINT id = 0)
    {
        // Leaves the device opened but not started, so a test can arrange a fault or move the
        // clock before Start.
        device.Open(id);
        for (std::size_t i = 0; i < count; ++i)
            device.SupplyBuffer(Buffer(i));
    }

    winmm::VirtualPorts ports;
    winmm::VirtualInput* peer = nullptr;
    winmm::VirtualInput* other = nullptr;
    RecordingReceiver receiver;
    // Room for eight buffers, so indexes run from 0 to 7. The storage is a fixture member and so
    // outlives the devices that are given pointers into it.
    std::vector<char> buffers = std::vector<char>(8 * SysExBufferSize);
};

// Open failures: which result gives the in-use text, which the system's own.
TEST_F(InputDevice, OpenReportsAPortInUseWithThePlainText)
{
    for (MMRESULT result : {MMSYSERR_ALLOCATED, MMSYSERR_NOMEM}) {
        SCOPED_TRACE(result);
        midi::CMIDIInDevice device(&receiver);
        ports.Fail(MidiCall::InOpen, result);
        try {
            device.Open(0);
            // This only records a failure and returns; it throws nothing, so the handlers below
            // cannot mistake it for the device's exception.
            FAIL() << "no exception";
        } catch (const midi::CMIDIInException&) {
            FAIL() << "a CMIDIInException";
        } catch (const std::exception& failure) {
            EXPECT_STREQ(failure.what(), InUseText);
        }
    }
    // The port held by another device of ours answers ALLOCATED for real.
    midi::CMIDIInDevice holder(&receiver);
    holder.Open(0);
    midi::CMIDIInDevice second(&receiver);
    try {
        second.Open(0);
        FAIL() << "no exception";
    } catch (const midi::CMIDIInException&) {
        FAIL() << "a CMIDIInException";
    } catch (const std::exception& failure) {
        EXPECT_STREQ(failure.what(), InUseText);
    }
}

TEST_F(InputDevice, OtherOpenFailuresCarryTheSystemTextAndLeaveItClosed)
{
    midi::CMIDIInDevice device(&receiver);
    try {
        device.Open(7); // there are two ports
        FAIL() << "no exception";
    } catch (const midi::CMIDIInException& failure) {
        EXPECT_STREQ(failure.what(), midi::CMIDIInException(MMSYSERR_BADDEVICEID).what());
    }
    // After the failed open the device has no port to act on, so neither Close nor Start may reach
    // the system.
    const std::size_t mark = winmm::CallLog().size();
    device.Close();
    device.Start();
    EXPECT_TRUE(CallsSince(mark).empty());
}

// Open, Start and Close in each state, told by the system calls they make.
TEST_F(InputDevice, StateTable)
{
    using C = MidiCall;
    // Stopping resets the port and then releases one record for each of the two supplied buffers.
    // Closing a started device adds closeOpened to this, so the port is reset twice.
    const std::vector<C> stopStarted{C::InReset, C::InUnprepareHeader, C::InUnprepareHeader};
    const std::vector<C> closeOpened{C::InReset, C::InClose};
    // Puts partial call lists end to end. Started: Open, for example, becomes reset, two releases,
    // reset, close and open, six calls in all.
    auto join = [](std::vector<std::vector<C>> parts) {
        std::vector<C> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    enum From { Closed, Opened, Started };
    struct Row {
        const char* name;
        From from;
        std::function<void(midi::CMIDIInDevice&)> operation;
        std::vector<C> calls;
    };
    const Row rows[] = {
        {"Closed: Open", Closed, [](auto& d) { d.Open(1); }, {C::InOpen}},
        {"Closed: Start", Closed, [](auto& d) { d.Start(); }, {}},
        {"Closed: Close", Closed, [](auto& d) { d.Close(); }, {}},
        {"Opened: Open", Opened, [](auto& d) { d.Open(1); }, join({closeOpened, {C::InOpen}})},
        {"Opened: Start", Opened, [](auto& d) { d.Start(); }, {C::InStart}},
        {"Opened: Close", Opened, [](auto& d) { d.Close(); }, closeOpened},
        {"Started: Open", Started, [](auto& d) { d.Open(1); }, join({stopStarted, closeOpened, {C::InOpen}})},
        {"Started: Start", Started, [](auto& d) { d.Start(); }, {}},
        {"Started: Close", Started, [](auto& d) { d.Close(); }, join({stopStarted, closeOpened})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh device. Setup uses port 0 while the Open rows ask for port 1, so a
        // reopening really changes ports.
        midi::CMIDIInDevice device(&receiver);
        if (row.from != Closed)
            OpenAndSupply(device, 2);
        if (row.from == Started)
            device.Start();
        // Taken after the setup, and the comparison comes before the device is destroyed, so only
        // the row's own operation is measured.
        const std::size_t mark = winmm::CallLog().size();
        row.operation(device);
        EXPECT_EQ(CallsSince(mark), row.calls);
    }
    // The resets hand back the supplied buffers without data, and none of them may reach the
    // receiver.
    EXPECT_TRUE(receiver.All().empty());
}

TEST_F(InputDevice, DeliversEveryKindWithTimeStampAndDeviceId)
{
    // Both Open and Start happen at 5000. After the advance the clock reads 5250, and messages are
    // stamped with the 250 ms since then, not with the clock's own reading.
    kernel::ManualClock clock(5000);
    midi::CMIDIInDevice device(&receiver);
    OpenAndSupply(device, 2, 1);
    device.Start();
    clock.Advance(250);
    other->Inject({0x3C}); // a data byte without status
    other->Inject({0xF0, 0x7D, 0x01, 0x02, 0xF7});
    other->Inject({0x90, 0x3C, 0x64});
    other->Inject({0xF0, 0x7D, 0x03, 0x80, 0x3C, 0x00}); // broken by a note off
    // Four injections make five calls: the broken message gives a system-exclusive error for its
    // first three bytes and then the note off that broke it.
    ASSERT_TRUE(receiver.WaitFor(5));
    const auto all = receiver.All();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].kind, Received::ShortError);
    EXPECT_EQ(all[0].message, 0x3Cu);
    EXPECT_EQ(all[1].kind, Received::SysEx);
    EXPECT_EQ(all[1].bytes, std::string("\xF0\x7D\x01\x02\xF7"));
    EXPECT_EQ(all[1].data, Buffer(0));
    EXPECT_EQ(all[1].deviceId, 1u);
    EXPECT_EQ(all[2].kind, Received::Short);
    // The status sits in the lowest byte and the data bytes follow upwards: 0x90, 0x3C and 0x64
    // pack to 0x643C90.
    EXPECT_EQ(all[2].message, 0x643C90u);
    EXPECT_EQ(all[2].deviceId, 1u);
    EXPECT_EQ(all[3].kind, Received::SysExError);
    EXPECT_EQ(all[3].bytes, std::string("\xF0\x7D\x03"));
    // Buffers are filled in the order they were supplied, and a broken message uses up a buffer
    // like a complete one.
    EXPECT_EQ(all[3].data, Buffer(1));
    EXPECT_EQ(all[4].kind, Received::Short);
    EXPECT_EQ(all[4].message, 0x003C80u);
    for (const Received& received : all)
        EXPECT_EQ(received.timeStamp, 250u);
}

// While Close stops a started device the port is only opened: a buffer that comes back then is
// neither delivered nor signalled (the reset's returns included), a short message is delivered.
TEST_F(InputDevice, WhileOnlyOpenedBuffersAreNotDeliveredButShortMessagesAre)
{
    midi::CMIDIInDevice device(&receiver);
    OpenAndSupply(device, 2);
    device.Start();
    // Leaves a message unfinished in buffer 0, so that it can be completed later, while Close is
    // under way.
    peer->Inject({0xF0, 0x7D, 0x01});
    winmm::WaitForCallbacks();
    std::size_t resetAt = 0;
    {
        // Held at the reset, the device no longer counts as started although its port still takes
        // input. Close runs on its own thread because it blocks here.
        winmm::CallHold holdReset(MidiCall::InReset);
        std::thread closing([&] { device.Close(); });
        ASSERT_TRUE(holdReset.WaitUntilHeld(1, Deadline));
        resetAt = winmm::CallLog().size();
        peer->Inject({0x02, 0xF7});       // completes buffer 0
        peer->Inject({0xB0, 0x07, 0x64}); // still reaches the receiver
        ASSERT_TRUE(receiver.WaitFor(1));
        winmm::WaitForCallbacks();
        // Must come before the join, since the closing thread cannot finish while its reset is
        // held.
        holdReset.Release();
        closing.join();
    }
    const auto all = receiver.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].kind, Received::Short);
    EXPECT_EQ(all[0].message, 0x6407B0u);
    // The worker released nothing on that return: every release came after the reset.
    const auto log = winmm::CallLog();
    for (std::size_t i = 0; i < resetAt; ++i)
        EXPECT_NE(log[i].call, MidiCall::InUnprepareHeader) << "at " << i;
    EXPECT_EQ(CallCount(MidiCall::InUnprepareHeader), 2u);
}

TEST_F(InputDevice, WithoutReceiverNothingIsDeliveredNorSignalled)
{
    midi::CMIDIInDevice device(nullptr);
    OpenAndSupply(device, 2);
    device.Start();
    {
        winmm::CallHold holdHandBack(MidiCall::InAddBuffer);
        peer->Inject({0xF0, 0x7D, 0x01, 0xF7});
        peer->Inject({0x90, 0x3C, 0x64});
        winmm::WaitForCallbacks();
        // A signalled worker would now try to hand the buffer back.
        EXPECT_FALSE(holdHandBack.WaitUntilHeld(1, std::chrono::milliseconds(200)));
    }
    device.Close();
    EXPECT_EQ(CallCount(MidiCall::InUnprepareHeader), 2u);
}

// While started, every handled buffer goes back to the port, in the order the port gave them
// back: returns that come while the worker is busy merge into one wake-up, yet none is left out,
// so a few buffers carry any number of messages. Close releases each record once.
TEST_F(InputDevice, HandledBuffersGoBackToThePortInOrderAlsoWhenWakeUpsMerge)
{
    midi::CMIDIInDevice device(&receiver);
    OpenAndSupply(device, 4);
    device.Start();
    const std::vector<unsigned char> message{0xF0, 0x7D, 0x11, 0xF7};
    const std::size_t suppliedAdds = CallCount(MidiCall::InAddBuffer);
    {
        winmm::CallHold holdHandBack(MidiCall::InAddBuffer);
        peer->Inject(message); // buffer 0: the worker wakes and is held handing it back
        ASSERT_TRUE(holdHandBack.WaitUntilHeld(1, Deadline));
        peer->Inject(message); // buffers 1 and 2 come back while it is held
        peer->Inject(message);
        ASSERT_TRUE(receiver.WaitFor(3));
        winmm::WaitForCallbacks();
    }
    ASSERT_TRUE(Eventually([&] { return CallCount(MidiCall::InAddBuffer) == suppliedAdds + 3; }));
    peer->Inject(message); // buffer 3, the last one supplied
    ASSERT_TRUE(receiver.WaitFor(4));
    for (std::size_t handled = 4; handled < 12; ++handled) {
        ASSERT_TRUE(Eventually([&] { return CallCount(MidiCall::InAddBuffer) == suppliedAdds + handled; }));
        peer->Inject(message);
        ASSERT_TRUE(receiver.WaitFor(handled + 1));
    }
    std::vector<const char*> used;
    for (const Received& received : receiver.All())
        used.push_back(received.data);
    EXPECT_EQ(used, (std::vector<const char*>{Buffer(0), Buffer(1), Buffer(2), Buffer(3), Buffer(0), Buffer(1),
                                              Buffer(2), Buffer(3), Buffer(0), Buffer(1), Buffer(2), Buffer(3)}));
    EXPECT_EQ(CallCount(MidiCall::InUnprepareHeader), 0u) << "no record is released while started";
    device.Close();
    std::vector<const char*> released = UnpreparedBuffers(MidiCall::InUnprepareHeader);
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<const char*>{Buffer(0), Buffer(1), Buffer(2), Buffer(3)}));
}

// A buffer the port will not take back has its record released; the others go on.
TEST_F(InputDevice, ABufferThePortRefusesBackIsReleased)
{
    midi::CMIDIInDevice device(&receiver);
    OpenAndSupply(device, 2);
    device.Start();
    const std::size_t suppliedAdds = CallCount(MidiCall::InAddBuffer);
    ports.Fail(MidiCall::InAddBuffer, MMSYSERR_INVALPARAM);
    for (std::size_t message = 1; message <= 4; ++message) {
        peer->Inject({0xF0, 0x7D, 0x11, 0xF7});
        ASSERT_TRUE(receiver.WaitFor(message));
        ASSERT_TRUE(Eventually([&] { return CallCount(MidiCall::InAddBuffer) == suppliedAdds + message; }));
    }
    EXPECT_EQ(UnpreparedBuffers(MidiCall::InUnprepareHeader), (std::vector<const char*>{Buffer(0)}));
    const auto all = receiver.All();
    EXPECT_EQ(all[0].data, Buffer(0));
    for (std::size_t message = 1; message < all.size(); ++message)
        EXPECT_EQ(all[message].data, Buffer(1)) << "message " << message;
    device.Close();
    EXPECT_EQ(UnpreparedBuffers(MidiCall::InUnprepareHeader), (std::vector<const char*>{Buffer(0), Buffer(1)}));
}

// Receivers are written to throw nothing; one that throws anyway ends neither the port's thread
// nor the process, and its buffer still goes back to the port.
TEST_F(InputDevice, AReceiverThatThrowsLosesNothingThatComesAfter)
{
    struct ThrowingReceiver : RecordingReceiver {
        void ReceiveSysEx(char* data, DWORD bytesRecorded, DWORD timeStamp, UINT deviceId) override
        {
            RecordingReceiver::ReceiveSysEx(data, bytesRecorded, timeStamp, deviceId);
            throw std::runtime_error("receiver failed");
        }
        void ReceiveShortMessage(DWORD message, DWORD timeStamp, UINT deviceId) override
        {
            RecordingReceiver::ReceiveShortMessage(message, timeStamp, deviceId);
            throw std::runtime_error("receiver failed");
        }
    } throwing;
    midi::CMIDIInDevice device(&throwing);
    OpenAndSupply(device, 1);
    device.Start();
    const std::size_t suppliedAdds = CallCount(MidiCall::InAddBuffer);
    peer->Inject({0xF8, 0xF0, 0x7D, 0x01, 0xF7});
    ASSERT_TRUE(throwing.WaitFor(2));
    ASSERT_TRUE(Eventually([&] { return CallCount(MidiCall::InAddBuffer) == suppliedAdds + 1; }));
    peer->Inject({0xF0, 0x7D, 0x02, 0xF7});
    ASSERT_TRUE(throwing.WaitFor(3));
    const auto all = throwing.All();
    EXPECT_EQ(all[0].kind, Received::Short);
    EXPECT_EQ(all[1].bytes, std::string("\xF0\x7D\x01\xF7"));
    EXPECT_EQ(all[2].bytes, std::string("\xF0\x7D\x02\xF7"));
    EXPECT_EQ(all[2].data, Buffer(0));
    device.Close();
}

TEST_F(InputDevice, RefusedBufferIsReleasedAndLeavesTheQueueAsItWas)
{
    midi::CMIDIInDevice device(&receiver);
    device.Open(0);
    // Refused at preparation, the buffer is neither added nor unprepared. Refused at adding, as
    // below, it has been prepared and must be unprepared before the exception leaves.
    ports.Fail(MidiCall::InPrepareHeader, MMSYSERR_NOMEM);
    EXPECT_THROW(device.SupplyBuffer(Buffer(0)), midi::CMIDIInException);
    EXPECT_EQ(CallCount(MidiCall::InAddBuffer), 0u);
    ports.Fail(MidiCall::InAddBuffer, MMSYSERR_INVALPARAM);
    try {
        device.SupplyBuffer(Buffer(1));
        FAIL() << "no exception";
    } catch (const midi::CMIDIInException& failure) {
        EXPECT_STREQ(failure.what(), midi::CMIDIInException(MMSYSERR_INVALPARAM).what());
    }
    EXPECT_EQ(UnpreparedBuffers(MidiCall::InUnprepareHeader), (std::vector<const char*>{Buffer(1)}));
    // If a refused record had stayed in the queue, the later releases would not match the buffers.
    // The final list shows Buffer(1) and Buffer(2) once each.
    device.SupplyBuffer(Buffer(2));
    device.Start();
    peer->Inject({0xF0, 0x7D, 0xF7});
    ASSERT_TRUE(receiver.WaitFor(1));
    EXPECT_EQ(receiver.All()[0].data, Buffer(2));
    device.Close();
    EXPECT_EQ(UnpreparedBuffers(MidiCall::InUnprepareHeader), (std::vector<const char*>{Buffer(1), Buffer(2)}));
}

TEST_F(InputDevice, FailedCloseKeepsItOpenedAndTheNextCloseTriesAgain)
{
    midi::CMIDIInDevice device(&receiver);
    OpenAndSupply(device, 2);
    device.Start();
    ports.Fail(MidiCall::InClose, MMSYSERR_ERROR);
    // The stop is finished before the port refuses to close, which leaves the device opened, not
    // started. The retry therefore makes one reset and one close and releases nothing again.
    EXPECT_THROW(device.Close(), midi::CMIDIInException);
    EXPECT_EQ(CallCount(MidiCall::InUnprepareHeader), 2u); // the stop released the records
    std::size_t mark = winmm::CallLog().size();
    device.Close();
    EXPECT_EQ(CallsSince(mark), (std::vector<MidiCall>{MidiCall::InReset, MidiCall::InClose}));
    mark = winmm::CallLog().size();
    device.Close();
    EXPECT_TRUE(CallsSince(mark).empty());
}

TEST_F(InputDevice, DestructorReleasesEverythingWhenThePortWillNotClose)
{
    {
        midi::CMIDIInDevice device(&receiver);
        OpenAndSupply(device, 2);
        // The fault has to last, because a single one would be used up by the first attempt and a
        // later one could succeed. Leaving the block also shows that the destructor lets no
        // exception out.
        ports.Fail(MidiCall::InClose, MMSYSERR_ERROR, winmm::FaultRepeat::Always);
    }
    EXPECT_EQ(CallCount(MidiCall::InUnprepareHeader), 2u);
}

TEST_F(InputDevice, FailedStartLeavesItOpenedWithItsBuffers)
{
    midi::CMIDIInDevice device(&receiver);
    OpenAndSupply(device, 1);
    ports.Fail(MidiCall::InStart, MMSYSERR_ERROR);
    EXPECT_THROW(device.Start(), midi::CMIDIInException);
    // The fault applied to one call only. This Start succeeds without a new SupplyBuffer, so the
    // buffer given before the failure is still queued.
    device.Start();
    peer->Inject({0xF0, 0x7D, 0xF7});
    ASSERT_TRUE(receiver.WaitFor(1));
    EXPECT_EQ(receiver.All()[0].data, Buffer(0));
}

TEST_F(InputDevice, FailedStartHasEndedItsWorkerWhenItThrows)
{
    midi::CMIDIInDevice device(&receiver);
    OpenAndSupply(device, 1);
    const int threadsBefore = kernel::RunningThreads();
    ports.Fail(MidiCall::InStart, MMSYSERR_ERROR);
    EXPECT_THROW(device.Start(), midi::CMIDIInException);
    EXPECT_LE(kernel::RunningThreads(), threadsBefore) << "the worker started for it still runs";
}

TEST_F(InputDevice, WorkerThatCannotStartIsReportedAndLeavesItOpened)
{
    midi::CMIDIInDevice device(&receiver);
    OpenAndSupply(device, 1);
    {
        kernel::ThreadCreationFailure noThreads;
        try {
            device.Start();
            FAIL() << "no exception";
        } catch (const midi::CMIDIInException& failure) {
            EXPECT_STREQ(failure.what(), midi::CMIDIInException(MMSYSERR_NOMEM).what());
        }
    }
    // The worker is created before the port is started, so when it fails no input is running that
    // would have to be stopped.
    EXPECT_EQ(CallCount(MidiCall::InStart), 0u);
    device.Start();
    EXPECT_EQ(CallCount(MidiCall::InStart), 1u);
}

TEST_F(InputDevice, NoEventMeansNoDevice)
{
    kernel::EventCreationFailure noEvents;
    // The event is created in the constructor, so the failure appears there and no device object
    // comes into being.
    EXPECT_THROW(midi::CMIDIInDevice device(&receiver), midi::CMIDIInEventFailure);
}

} // namespace
