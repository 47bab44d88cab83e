#pragma once
// An output port of the rtmidi driver: one RtMidiOut of its own, connected to the listed port.
// Messages go out no faster than a DIN cable carries them (31,250 baud), whatever the transport:
// the instrument behind a USB interface gets them at the pace it was built for, and JACK's MIDI
// buffers, which drop what does not fit into one period, never overflow. A port that has
// vanished (a USB cable pulled, the other program gone) fails every later send. Internal to winmm.

#include "winmm/midi_driver.h"
#include "winmm/rtmidi_error_log.h"
#include "winmm/rtmidi_port_names.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace winmm {

// RtMidi's JACK output drops, without a word, a message that does not fit into its 16 KiB ring
// together with its length; the driver refuses such a message instead.
constexpr std::size_t JackLargestMessage = 16000;

class RtMidiOutput final : public DriverOutput {
public:
    // As RtMidiInput::Open.
    static MMRESULT Open(RtMidiBackEnd backEnd, const PortKey& key, std::function<void()> released,
                         std::unique_ptr<DriverOutput>& port);
    ~RtMidiOutput() override;

    // The thread the API sends on, never two at once: the API serialises every send of a port,
    // short and long, which RtMidiOut needs as it is not safe across threads. Returns after the message's wire time. MMSYSERR_NODRIVER once the
    // port has vanished, MMSYSERR_INVALPARAM for a message too long for JACK, MMSYSERR_ERROR when
    // RtMidi reports the send failed.
    MMRESULT Send(const unsigned char* bytes, std::size_t length) override;
    // Any thread: ends the wire-time wait of a Send under way.
    void Abort() override;

private:
    RtMidiOutput(RtMidiBackEnd backEnd, PortKey key) : m_backEnd(backEnd), m_key(std::move(key)) {}

    bool StillListed();
    void WaitWireTime(std::size_t length);

    const RtMidiBackEnd m_backEnd;
    const PortKey m_key;
    std::function<void()> m_released;
    bool m_vanished = false; // sending side only; a port that returns is not connected again

    std::mutex m_abortMutex;
    std::condition_variable m_aborted;
    bool m_abort = false;

    RtMidiErrorLog m_errors; // before m_midi: RtMidi reports to it until its end
    std::unique_ptr<RtMidiOut> m_midi;
};

} // namespace winmm
