#pragma once
// One open output port of the API. One sending thread talks to the driver: a short message goes
// next, ahead of waiting long messages, and its caller waits until it has gone out; long messages
// wait in a small queue and the port's system thread reports each one back when it has gone out,
// or when the driver could not put it on the wire: then the next LongMsg answers that error and
// refuses its message, so a sender learns of the loss as it would of a refusal.
// Internal to winmm; midi_out.cpp checks the arguments and calls these.

#include "winmm/midi_driver.h"
#include "winmm/system_thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace winmm {

// Bytes of long messages the queue takes before a sender has to wait; a message larger than this
// still goes into an empty queue.
constexpr std::size_t OutputQueueCapacity = 1024;

class OutputPort {
public:
    OutputPort(MidiOutCallback callback, DWORD_PTR instance);
    ~OutputPort();

    // Opens the driver's port; then the handle is set, MOM_OPEN posted and sending starts.
    MMRESULT Open(UINT deviceId);
    void Opened(HMIDIOUT handle);

    // MIDIERR_NOTREADY when the port did not take it within the wire time of the message it is
    // sending and a margin (a port that hangs).
    MMRESULT ShortMsg(const unsigned char* bytes, std::size_t length);
    MMRESULT LongMsg(MIDIHDR& header);
    MMRESULT Prepare(MIDIHDR& header);
    MMRESULT Unprepare(MIDIHDR& header);
    MMRESULT Reset();
    MMRESULT Close();
    // Returns once the queue has drained and the callbacks posted by then have run.
    void FlushCallbacks();

private:
    struct Pending {
        MIDIHDR* header;
        std::uint64_t id;
    };
    // Shared with its caller, who may stop waiting before the sending thread is done with it.
    struct ShortMessage {
        std::vector<unsigned char> bytes;
        bool done = false;
        MMRESULT result = MMSYSERR_NOERROR;
    };

    // The sending thread.
    void SendLoop();
    void SendShort(std::unique_lock<std::mutex>& lock);
    void SendLong(std::unique_lock<std::mutex>& lock);
    void HandBack(MIDIHDR* header); // under m_mutex
    // How long the port may take before it counts as hanging. Under m_mutex.
    std::chrono::steady_clock::duration DrainLimit() const;
    std::chrono::steady_clock::duration ShortLimit() const;

    const MidiOutCallback m_callback;
    const DWORD_PTR m_instance;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    HMIDIOUT m_handle = nullptr;
    bool m_closed = false;
    std::deque<std::shared_ptr<ShortMessage>> m_shortMessages;
    std::deque<Pending> m_pending; // long messages, oldest first; the front may be on its way out
    std::size_t m_pendingBytes = 0;
    std::size_t m_bytesInTransit = 0; // of the message the driver is sending, short or long
    MMRESULT m_lostLongMessage = MMSYSERR_NOERROR; // the driver's error for one it could not send
    bool m_frontInTransit = false;
    std::uint64_t m_nextId = 0;

    // Used by the sending thread only, from Opened until Close has stopped it.
    std::unique_ptr<DriverOutput> m_driverPort;

    SystemThread m_system;
    std::thread m_sender;
};

} // namespace winmm
