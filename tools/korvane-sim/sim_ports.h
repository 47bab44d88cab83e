#pragma once
// The simulated instrument behind two RtMidi virtual ports, as a USB instrument shows up on the
// machine: "Korvane KV512 Out:MIDI", which the tool lists as a MIDI IN port and on which the
// instrument sends, and "Korvane KV512 In:MIDI", which the tool lists as a MIDI OUT port and from
// which the instrument receives. The transport is the one the tool's rtmidi driver picks (the ALSA
// sequencer, else JACK; QS_RTMIDI_API forces one).

#include "simulator/simulated_korvane.h"

#include <RtMidi.h>

#include <atomic>
#include <memory>

namespace korvane {

class SimulatorPorts {
public:
    // Opens both ports around a switched-off instrument; throws RtMidiError when the MIDI system
    // cannot be reached or refuses a port.
    explicit SimulatorPorts(std::uint32_t memorySeed);
    SimulatorPorts(const SimulatorPorts&) = delete;
    SimulatorPorts& operator=(const SimulatorPorts&) = delete;

    SimulatedKorvane& Instrument() { return *m_instrument; }

private:
    // The model's transmitter thread.
    void Transmit(const Message& message);
    // RtMidi's input thread (ALSA) or JACK's process thread.
    static void Arrived(double timeStamp, std::vector<unsigned char>* bytes, void* ports);
    // The thread of the RtMidi call that fails; RtMidi would otherwise print or throw.
    static void Reported(RtMidiError::Type type, const std::string& text, void* ports);
    void ThrowIfReported();

    std::atomic<bool> m_reported{false};
    std::string m_reportText; // written only while the ports are opened, on this thread
    // In this order, so that the model's transmitter ends before the port it sends on, and input
    // stops before the model goes.
    std::unique_ptr<RtMidiOut> m_toTool;
    std::unique_ptr<SimulatedKorvane> m_instrument;
    std::unique_ptr<RtMidiIn> m_fromTool;
};

} // namespace korvane
