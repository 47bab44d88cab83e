// The ports under load, as the updater uses them: the instrument streams clocks and
// system-exclusive messages, the callback thread answers clocks with MIDI Stop, and the UI thread
// closes and reopens both ports over and over. Run under ThreadSanitizer, it also shows races.

#include "midi/MIDIExceptions.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "midi/sysex_buffers.h"
#include "midi_test_support.h"

#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace midi_test;
using winmm::MidiBytes;

// Used buffers are not supplied again within an opening. At no less than 500 microseconds between
// messages, 64 of them cover at least 32 ms of streaming, while the loop needs only one delivery
// per opening.
constexpr std::size_t BuffersPerOpening = 64;
constexpr std::size_t SysExLength = 100;

// The message is 0xF0, 98 data bytes of 0x5A and 0xF7. Check compares a delivery with the whole of
// it, so it must fit in one supplied buffer.
MidiBytes StreamedSysEx()
{
    MidiBytes message(SysExLength, 0x5A);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

// Answers every clock with MIDI Stop and checks what it is given. Callback thread.
class StopOnClock : public midi::CMIDIReceiver {
public:
    explicit StopOnClock(CMIDIOutDevice& output) : m_output(output) {}

    // UI thread, while the input is closed.
    void ExpectBuffersIn(const char* area, bool open)
    {
        // These are three separate stores, not one step. A callback running between them could
        // pair the new area with the old flag, which is why the input must be closed here.
        m_area = area;
        m_open = open;
        m_deliveredThisOpening = 0;
    }
    void SetOpen(bool open) { m_open = open; }

    void ReceiveSysEx(char* data, DWORD bytesRecorded, DWORD, UINT) override
    {
        // Checked before it is counted, so once the UI thread sees a count above zero, at least
        // one message has been examined.
        Check(data, bytesRecorded);
        ++m_deliveredThisOpening;
    }
    void ReceiveShortMessage(DWORD message, DWORD, UINT) override
    {
        if (!m_open)
            ++deliveredWhileClosed;
        // The status is the lowest byte of a packed short message, and 0xF8 is the timing clock.
        // Other messages get no answer, but have already been checked for arriving while closed.
        if ((message & 0xFF) != 0xF8)
            return;
        ++clocks;
        // A clock can arrive after the input has started and before the output is opened. Sending
        // on a closed output does nothing and throws nothing, so such a clock is not counted as a
        // failure.
        try {
            m_output.SendShortMessage(0xFC);
        } catch (const midi::CMIDIOutException&) {
            ++stopFailures;
        }
    }
    // A message cut short also fails the comparison with the full 100 bytes and counts as mangled,
    // but it does not count as a delivery of this opening.
    void OnSysExError(char* data, DWORD bytesRecorded, DWORD) override { Check(data, bytesRecorded); }
    void OnShortMessageError(DWORD, DWORD) override {}

    std::size_t DeliveredThisOpening() const { return m_deliveredThisOpening; }

    std::atomic<int> clocks{0};
    std::atomic<int> stopFailures{0};
    std::atomic<int> deliveredWhileClosed{0};
    std::atomic<int> outsideCurrentBuffers{0};
    std::atomic<int> mangled{0};

private:
    void Check(const char* data, DWORD bytesRecorded)
    {
        if (!m_open)
            ++deliveredWhileClosed;
        // Read once, so that both ends of the range belong to the same area.
        const char* area = m_area;
        // Bytes outside the current area are counted but not read, because their buffer may
        // already be in other use.
        if (data < area || data >= area + BuffersPerOpening * SysExBufferSize)
            ++outsideCurrentBuffers;
        else if (MidiBytes(data, data + bytesRecorded) != StreamedSysEx())
            ++mangled;
    }

    CMIDIOutDevice& m_output;
    std::atomic<const char*> m_area{nullptr};
    std::atomic<bool> m_open{false};
    std::atomic<std::size_t> m_deliveredThisOpening{0};
};

TEST(MidiPortsUnderLoad, ReopeningBothPortsWhileClocksAndSysExStream)
{
    winmm::VirtualPorts ports;
    winmm::VirtualInput& instrumentOut = ports.AddInput("KV512 In");
    winmm::VirtualOutput& instrumentIn = ports.AddOutput("KV512 Out");
    std::atomic<int> stopsArrived{0};
    std::atomic<int> requestsArrived{0};
    // Sorted by content alone: anything but a single 0xFC counts as a request, so a damaged Stop
    // would also upset the exact request count at the end.
    instrumentIn.SetReceiver([&](const MidiBytes& message) {
        if (message == MidiBytes{0xFC})
            ++stopsArrived;
        else
            ++requestsArrived;
    });

    // As in the updater: the output outlives the input, whose callback uses it.
    CMIDIOutDevice output;
    StopOnClock receiver(output);
    midi::CMIDIInDevice input(&receiver);
    // Openings alternate between the two areas: 0 uses the first, 1 the second, 2 the first again.
    // A late delivery into the previous opening's buffers therefore falls outside the current
    // area.
    std::vector<char> areas[2] = {std::vector<char>(BuffersPerOpening * SysExBufferSize),
                                  std::vector<char>(BuffersPerOpening * SysExBufferSize)};

    std::atomic<bool> streaming{true};
    std::thread clockStream([&] {
        while (streaming) {
            instrumentOut.Inject({0xF8});
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread sysexStream([&] {
        const MidiBytes message = StreamedSysEx();
        while (streaming) {
            instrumentOut.Inject(message);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });

    const MidiBytes request = StreamedSysEx();
    constexpr int Openings = 150;
    for (int opening = 0; opening < Openings; ++opening) {
        // The input goes first, since its callback sends through the output. The flag is cleared
        // only after Close returns, so deliveries during Close are allowed and later ones are
        // counted.
        input.Close();
        receiver.SetOpen(false);
        output.Close();
        // The buffers of the last opening are free again: reuse them as the owner may.
        std::vector<char>& area = areas[opening % 2];
        // Clearing removes the old messages, so a stale one cannot pass for a new delivery.
        std::memset(area.data(), 0, area.size());
        receiver.ExpectBuffersIn(area.data(), true);
        input.Open(0);
        for (std::size_t i = 0; i < BuffersPerOpening; ++i)
            input.SupplyBuffer(&area[i * SysExBufferSize]);
        input.Start();
        output.Open(0);
        output.SendLongMessage(reinterpret_cast<const char*>(request.data()), static_cast<DWORD>(request.size()));
        ASSERT_TRUE(Eventually([&] { return receiver.DeliveredThisOpening() > 0; })) << "opening " << opening;
    }
    streaming = false;
    clockStream.join();
    sysexStream.join();
    input.Close();
    receiver.SetOpen(false);
    output.Close();

    EXPECT_EQ(receiver.deliveredWhileClosed.load(), 0);
    EXPECT_EQ(receiver.outsideCurrentBuffers.load(), 0);
    EXPECT_EQ(receiver.mangled.load(), 0);
    EXPECT_EQ(receiver.stopFailures.load(), 0);
    EXPECT_GT(receiver.clocks.load(), 0);
    EXPECT_GT(stopsArrived.load(), 0);
    // One request per opening makes 150. The next Close may follow soon after the send, so the
    // count holds only if Close lets the queued request go out.
    EXPECT_EQ(requestsArrived.load(), Openings) << "a request handed over was lost";
    EXPECT_FALSE(AnyHeaderReleasedWhileHeld());
}

} // namespace
