/*
 * Records what the simulated instrument sends and lets a test wait for it, and takes the tool's
 * messages apart for the checks. Record adds each message with its arrival time under m_mutex and
 * wakes the waiting test; the readers copy or test the list under the same mutex. Nothing is
 * removed from the recording, so counts run from its start. The requests defined first are
 * complete messages, ready for Receive.
 */
#include "instrument_fixture.h"

namespace simtest {

const Message IdentityRequest = {0xF0, 0x00, 0x03, 0x4E, 0x01, 0x10, 0x3F, 0x3F,
                                 0x0F, 0x3F, 0x3F, 0x0F, 0x00, 0x00, 0x00, 0xF7};
const Message StatusRequestForAddressedId = {0xF0, 0x00, 0x03, 0x4E, 0x01, 0x13, 0x3F, 0x3F, 0x0F, 0x3F, 0x3F,
                                             0x0F, 0x38, 0x16, 0x05, 0x34, 0x12, 0x00, 0x00, 0x00, 0x01, 0xF7};
const Message DumpRequestForAddressedId = {0xF0, 0x00, 0x03, 0x4E, 0x01, 0x13, 0x3F, 0x3F, 0x0F,
                                           0x3F, 0x3F, 0x0F, 0x38, 0x16, 0x05, 0x34, 0x12, 0x00,
                                           0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};

void OutputRecorder::Record(const Message& message)
{
    {
        // The time is taken under the lock, so the arrival times never decrease along the list.
        // The lock ends before the wake-up, so the woken thread does not run straight into it.
        std::lock_guard lock(m_mutex);
        m_arrivals.push_back({message, SteadyClock::now()});
    }
    m_arrived.notify_all();
}

// The condition runs with m_mutex held and has to work on the list it is given; calling Arrivals()
// or SysEx() from it would lock the mutex a second time. False means that the time ran out with
// the condition still unmet.
bool OutputRecorder::WaitFor(const std::function<bool(const std::vector<Arrival>&)>& condition,
                             std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return condition(m_arrivals); });
}

// The count covers the whole recording, so a caller waiting for new messages adds what is already
// there.
bool OutputRecorder::WaitForSysExCount(std::size_t count, std::chrono::milliseconds timeout)
{
    return WaitFor(
        [count](const std::vector<Arrival>& arrivals) {
            std::size_t sysEx = 0;
            for (const Arrival& arrival : arrivals)
                sysEx += arrival.message.front() == 0xF0 ? 1 : 0;
            return sysEx >= count;
        },
        timeout);
}

bool OutputRecorder::WaitForClockCount(std::size_t count, std::chrono::milliseconds timeout)
{
    return WaitFor(
        [count](const std::vector<Arrival>& arrivals) {
            std::size_t clocks = 0;
            for (const Arrival& arrival : arrivals)
                clocks += arrival.message == Message{0xF8} ? 1 : 0;
            return clocks >= count;
        },
        timeout);
}

// Returns a copy, so the caller can go through it while further messages are being recorded.
std::vector<OutputRecorder::Arrival> OutputRecorder::Arrivals() const
{
    std::lock_guard lock(m_mutex);
    return m_arrivals;
}

MessageList OutputRecorder::SysEx() const
{
    MessageList sysEx;
    for (const Arrival& arrival : Arrivals()) {
        if (arrival.message.front() == 0xF0)
            sysEx.push_back(arrival.message);
    }
    return sysEx;
}

std::vector<SteadyClock::time_point> OutputRecorder::ClockTimes() const
{
    std::vector<SteadyClock::time_point> times;
    for (const Arrival& arrival : Arrivals()) {
        if (arrival.message == Message{0xF8})
            times.push_back(arrival.at);
    }
    return times;
}

// Sends an identity request as a barrier: its reply marks the end of what earlier requests drew.
// The result is everything system-exclusive recorded before that reply, from the start of the
// recording.
MessageList InstrumentTest::SysExBeforeIdentityReply()
{
    // Replies to earlier barriers are still in the recording, so the search starts behind them.
    const std::size_t before = recorder.SysEx().size();
    // Position of the first identity reply among the system-exclusive messages recorded from now on.
    const auto barrier = [before](const MessageList& sysEx) {
        for (std::size_t i = before; i < sysEx.size(); ++i) {
            if (IsIdentityReply(sysEx[i]))
                return i;
        }
        return sysEx.size();
    };
    instrument.Receive(IdentityRequest);
    recorder.WaitFor([&](const std::vector<OutputRecorder::Arrival>& arrivals) {
        // Filtered here again from the list passed in, because SysEx() would lock the mutex
        // already held.
        MessageList sysEx;
        for (const auto& arrival : arrivals) {
            if (arrival.message.front() == 0xF0)
                sysEx.push_back(arrival.message);
        }
        return barrier(sysEx) < sysEx.size();
    });
    MessageList sysEx = recorder.SysEx();
    const std::size_t reply = barrier(sysEx);
    // A timeout of the wait above shows up here: without a reply the index equals the size, and
    // the resize below cuts nothing.
    EXPECT_LT(reply, sysEx.size()) << "the identity request drew no reply";
    sysEx.resize(reply);
    return sysEx;
}

// Every 3 wire bytes carry 2 payload bytes: the low six bits of each, with their top two bits
// together in the third byte. 0x3F 0x3F 0x0F gives 0xFF 0xFF.
std::vector<unsigned char> ToolPayload(const Message& message)
{
    std::vector<unsigned char> payload;
    if (message.size() < 7)
        return payload;
    // The count still includes the end byte, which the division by 3 drops: the 16 bytes of
    // IdentityRequest leave 10, so 3 groups and 6 payload bytes.
    const std::size_t count = message.size() - 6;
    for (std::size_t group = 0; group < count / 3; ++group) {
        const unsigned char* wire = message.data() + 6 + 3 * group;
        payload.push_back(static_cast<unsigned char>((wire[0] & 0x3F) | ((wire[2] & 0x03) << 6)));
        payload.push_back(static_cast<unsigned char>((wire[1] & 0x3F) | ((wire[2] & 0x0C) << 4)));
    }
    return payload;
}

bool IsIdentityReply(const Message& message)
{
    const auto payload = ToolPayload(message);
    return message.size() > 5 && message[5] == 0x11 && payload.size() >= 10 && payload[8] == 0x10;
}

// Returns -1 for both if the message is no dump message or too short; real values come from bytes
// and cannot be negative.
std::pair<int, int> DumpBankAndIndex(const Message& message)
{
    const auto payload = ToolPayload(message);
    if (message.size() < 6 || message[5] != 0x14 || payload.size() < 6)
        return {-1, -1};
    return {payload[4], payload[5]};
}

} // namespace simtest
