#pragma once
// The receiving end of the tool's MIDI input device in the test: joins the buffers of each
// system-exclusive message and notes when each timing clock came. The receive operations run on
// the MIDI callback thread; the waits on the test's thread.

#include "midi/MIDIReceiver.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

using Bytes = std::vector<unsigned char>;

class SysExCollector final : public midi::CMIDIReceiver {
public:
    using Clock = std::chrono::steady_clock;

    void ReceiveSysEx(char* data, DWORD bytesRecorded, DWORD timeStamp, UINT deviceId) override;
    void ReceiveShortMessage(DWORD message, DWORD timeStamp, UINT deviceId) override;
    void OnSysExError(char* data, DWORD bytesRecorded, DWORD timeStamp) override;
    void OnShortMessageError(DWORD message, DWORD timeStamp) override;

    // Waits until `done` holds for the whole messages so far, or the time-out; returns them.
    std::vector<Bytes> WaitForMessages(const std::function<bool(const std::vector<Bytes>&)>& done,
                                       std::chrono::milliseconds timeout);
    void ClearMessages();
    // The arrival times of the first `count` clocks from now on.
    std::vector<Clock::time_point> WaitForClocks(std::size_t count, std::chrono::milliseconds timeout);
    int ErrorCount();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Bytes m_partial;
    std::vector<Bytes> m_messages;
    std::vector<Clock::time_point> m_clocks;
    int m_errors = 0;
};
