#pragma once
// One open output port of the API: short messages go straight to the driver; long messages wait
// in a small queue for the port's sending thread, and the port's system thread reports each one
// back. Internal to winmm; midi_out.cpp checks the arguments and calls these.

#include "winmm/midi_driver.h"
#include "winmm/system_thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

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

    MMRESULT ShortMsg(const unsigned char* bytes, std::size_t length);
    MMRESULT LongMsg(MIDIHDR& header);
    MMRESULT Prepare(MIDIHDR& header);
    MMRESULT Unprepare(MIDIHDR& header);
    MMRESULT Reset();
    MMRESULT Close();

private:
    struct Pending {
        MIDIHDR* header;
        std::uint64_t id;
    };

    // The sending thread.
    void SendLoop();
    void HandBack(MIDIHDR* header); // under m_mutex
    // How long the queue may take to drain before it counts as stuck. Under m_mutex.
    std::chrono::steady_clock::duration DrainLimit() const;

    const MidiOutCallback m_callback;
    const DWORD_PTR m_instance;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    HMIDIOUT m_handle = nullptr;
    bool m_closed = false;
    std::deque<Pending> m_pending; // oldest first; the front may be on its way out
    std::size_t m_pendingBytes = 0;
    bool m_frontInTransit = false;
    std::uint64_t m_nextId = 0;

    std::mutex m_sendMutex; // one driver Send at a time
    std::unique_ptr<DriverOutput> m_driverPort;

    SystemThread m_system;
    std::thread m_sender;
};

} // namespace winmm
