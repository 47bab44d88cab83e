#pragma once
// What the simulator tests share: a recorder of the instrument's output that tests wait on with a
// deadline, the requests as the tool sends them, and the tool's way of reading the replies.

#include "simulator/simulated_korvane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace simtest {

using korvane::Message;
using korvane::MessageList;
using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Collects what the instrument sends, each message with the moment it arrived.
class OutputRecorder {
public:
    struct Arrival {
        Message message;
        SteadyClock::time_point at;
    };

    // Runs on the instrument's transmitter thread.
    void Record(const Message& message);

    // Waits until the condition holds over everything recorded, or the time-out passes; returns
    // whether it holds.
    bool WaitFor(const std::function<bool(const std::vector<Arrival>&)>& condition,
                 std::chrono::milliseconds timeout = 5000ms);
    bool WaitForSysExCount(std::size_t count, std::chrono::milliseconds timeout = 5000ms);
    bool WaitForClockCount(std::size_t count, std::chrono::milliseconds timeout = 5000ms);

    std::vector<Arrival> Arrivals() const;
    // The system-exclusive messages, in order.
    MessageList SysEx() const;
    std::vector<SteadyClock::time_point> ClockTimes() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Arrival> m_arrivals;
};

// An instrument wired to a recorder. The instrument goes first at the end, so nothing is recorded
// into a recorder that is gone.
class InstrumentTest : public ::testing::Test {
protected:
    OutputRecorder recorder;
    korvane::SimulatedKorvane instrument{[this](const Message& message) { recorder.Record(message); }};

    // Sends an identity request and waits for its reply: every reply queued before it has come
    // by then, so what was recorded before the reply is all the instrument had to say.
    // Returns the system-exclusive messages recorded before that reply.
    MessageList SysExBeforeIdentityReply();
};

// The tool's requests, byte for byte. The id 0x12345678 is the one the tests give the instrument
// when they address it.
constexpr std::uint32_t AddressedId = 0x12345678;
extern const Message IdentityRequest;
extern const Message StatusRequestForAddressedId;
extern const Message DumpRequestForAddressedId;

// The tool's reading of a device message: every three bytes after the command byte, the
// terminating F7 included in the count, give two data bytes; the rest falls away.
std::vector<unsigned char> ToolPayload(const Message& message);

bool IsIdentityReply(const Message& message);
// Bank (payload byte 4) and index (payload byte 5) of a dump message.
std::pair<int, int> DumpBankAndIndex(const Message& message);

} // namespace simtest
