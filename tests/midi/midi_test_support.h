#pragma once
// What the MIDI device tests share: a receiver that records what it is given, waiting with a
// deadline, and reading the stand-in's call log.

#include "midi/MIDIReceiver.h"
#include "testing/fault_injection.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace midi_test {

using namespace std::chrono_literals;
constexpr auto Deadline = 5s;

// One receiver call as it arrived.
struct Received {
    enum Kind { SysEx, Short, SysExError, ShortError } kind;
    std::string bytes; // SysEx, SysExError: the bytes recorded
    const char* data;  // SysEx, SysExError: where they were
    DWORD message;     // Short, ShortError
    DWORD timeStamp;
    UINT deviceId;     // SysEx, Short
};

class RecordingReceiver : public midi::CMIDIReceiver {
public:
    void ReceiveSysEx(char* data, DWORD bytesRecorded, DWORD timeStamp, UINT deviceId) override
    {
        Add(Received{Received::SysEx, std::string(data, bytesRecorded), data, 0, timeStamp, deviceId});
    }
    void ReceiveShortMessage(DWORD message, DWORD timeStamp, UINT deviceId) override
    {
        Add(Received{Received::Short, {}, nullptr, message, timeStamp, deviceId});
    }
    void OnSysExError(char* data, DWORD bytesRecorded, DWORD timeStamp) override
    {
        Add(Received{Received::SysExError, std::string(data, bytesRecorded), data, 0, timeStamp, 0});
    }
    void OnShortMessageError(DWORD message, DWORD timeStamp) override
    {
        Add(Received{Received::ShortError, {}, nullptr, message, timeStamp, 0});
    }

    // True once at least count calls have arrived, false at the deadline.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, Deadline, [&] { return m_received.size() >= count; });
    }
    std::vector<Received> All()
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void Add(Received received)
    {
        {
            std::lock_guard lock(m_mutex);
            m_received.push_back(std::move(received));
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Received> m_received;
};

// Polls condition until it holds or the deadline passes; for state that nothing signals.
inline bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + Deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The kinds of the calls logged since `from` (a position in the log).
inline std::vector<winmm::MidiCall> CallsSince(std::size_t from)
{
    std::vector<winmm::MidiCall> calls;
    const auto log = winmm::CallLog();
    for (std::size_t i = from; i < log.size(); ++i)
        calls.push_back(log[i].call);
    return calls;
}

// The buffers unprepared so far, in order (each named by its bytes' address).
inline std::vector<const char*> UnpreparedBuffers(winmm::MidiCall unprepare)
{
    std::vector<const char*> buffers;
    for (const auto& record : winmm::CallLog())
        if (record.call == unprepare)
            buffers.push_back(record.headerData);
    return buffers;
}

// True when some unprepare call found its header still held by the system.
inline bool AnyHeaderReleasedWhileHeld()
{
    for (const auto& record : winmm::CallLog())
        if ((record.call == winmm::MidiCall::InUnprepareHeader || record.call == winmm::MidiCall::OutUnprepareHeader)
            && record.result == MIDIERR_STILLPLAYING)
            return true;
    return false;
}

} // namespace midi_test
