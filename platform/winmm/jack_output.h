#pragma once
// An output port of the jack driver: a port of the tool's one JACK client, connected to the other
// program's port. Messages go out no faster than a DIN cable carries them (31,250 baud), on a
// running wire schedule on JACK's clock: each message is written in the period whose time window
// holds its start, at the frame of that time, and a message that does not fit into its period's
// buffer waits for the next one instead of being dropped. A port that has vanished (the other program ended) fails
// every later send. Internal to winmm.

#include "winmm/jack_client.h"
#include "winmm/midi_driver.h"
#include "winmm/wire_schedule.h"

#include <jack/ringbuffer.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace winmm {

class JackOutput final : public DriverOutput, private JackCycleUser {
public:
    // As JackInput::Open.
    static MMRESULT Open(std::shared_ptr<JackClient> client, const std::string& peer, std::function<void()> released,
                         std::unique_ptr<DriverOutput>& port);
    // Lets what waits for a period go out first (unless aborted), then disconnects.
    ~JackOutput() override;

    // The API's sending thread of the port. Returns when the message's wire time is over.
    // MMSYSERR_NODRIVER once the port or the server has gone or after Abort, MMSYSERR_INVALPARAM
    // for a message larger than a JACK period can carry.
    MMRESULT Send(const unsigned char* bytes, std::size_t length) override;
    // Any thread: ends the waits of a Send under way; later sends fail.
    void Abort() override;

private:
    // A message waiting in the ring for its period: this header, then its bytes.
    struct Header {
        std::uint32_t length;
        jack_time_t startUsecs; // JACK's clock (jack_get_time)
    };

    explicit JackOutput(std::shared_ptr<JackClient> client, std::string peer);

    bool PeerGone() const;
    enum class Waiting { UntilAbort, ThroughAbort };
    // True once `done` holds, looked at again every `lookAgain`; false when the deadline passes or
    // the server has gone first, or, UntilAbort, at an abort. Sending thread, or the closing one.
    template <class Done>
    bool WaitFor(Done done, WireSchedule::Clock::time_point deadline, Waiting waiting,
                 WireSchedule::Clock::duration lookAgain);

    // JACK's process thread: writes each waiting message whose start has come, at its frame.
    void Process(jack_nframes_t frames) override;

    const std::shared_ptr<JackClient> m_client;
    const std::string m_peer;
    jack_port_t* m_port = nullptr;
    std::function<void()> m_released;
    std::size_t m_largest = 0; // the longest message a period's buffer takes

    // Sending thread only.
    WireSchedule m_schedule;
    bool m_vanished = false; // a port that returns is not connected again

    // From the sending thread to the process thread, one writer and one reader.
    jack_ringbuffer_t* m_ring = nullptr;
    std::mutex m_waitMutex;
    std::condition_variable m_wake; // by Abort
    std::atomic<bool> m_aborted{false};
    std::atomic<bool> m_closing{false};
    std::atomic<std::uint32_t> m_periods{0}; // counted while closing
};

} // namespace winmm
