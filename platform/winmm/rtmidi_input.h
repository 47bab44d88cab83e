#pragma once
// An input port of the rtmidi driver: one RtMidiIn of its own, connected to the listed port, that
// passes every byte up as it arrives. System-exclusive messages, timing clock and active sensing
// are let through (RtMidi drops them by default). Internal to winmm.

#include "winmm/midi_driver.h"
#include "winmm/rtmidi_error_log.h"
#include "winmm/rtmidi_port_names.h"

#include <functional>
#include <memory>

namespace winmm {

class RtMidiInput final : public DriverInput {
public:
    // Connects to the port with the key. MMSYSERR_BADDEVICEID when it is no longer there,
    // MMSYSERR_NODRIVER when the MIDI system cannot be reached or refuses the connection.
    // released runs once an opened port is closed again.
    static MMRESULT Open(RtMidiBackEnd backEnd, const PortKey& key, InputSink& sink, std::function<void()> released,
                         std::unique_ptr<DriverInput>& port);

    // Disconnects; RtMidi ends its input thread (ALSA) or its JACK client first, so no delivery runs
    // once this returns.
    ~RtMidiInput() override;

private:
    explicit RtMidiInput(InputSink& sink) : m_sink(sink) {}

    // RtMidi's input thread (ALSA) or JACK's process thread: one message, or a piece of a long
    // system-exclusive message, at a time.
    static void Deliver(double timeStamp, std::vector<unsigned char>* bytes, void* port);

    InputSink& m_sink;
    std::function<void()> m_released;
    RtMidiErrorLog m_errors; // before m_midi: RtMidi reports to it until its end
    std::unique_ptr<RtMidiIn> m_midi;
};

} // namespace winmm
