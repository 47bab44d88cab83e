#pragma once
// The open sequence that the rtmidi driver's input and output ports share: a new RtMidiIn or
// RtMidiOut of the tool's client, reporting to the port's error log, connected to the listed port
// with the key. Internal to winmm.

#include "winmm/midi_types.h"
#include "winmm/rtmidi_enumeration.h"
#include "winmm/rtmidi_error_log.h"
#include "winmm/rtmidi_port_names.h"

#include <functional>
#include <memory>

namespace winmm {

// MMSYSERR_BADDEVICEID when the port is no longer listed, MMSYSERR_NODRIVER when the MIDI system
// cannot be reached or refuses the connection. `prepare` runs on the new object before it looks
// for the port (an input sets what it lets through and its callback there). The log must outlive
// `midi`.
template <class Midi>
MMRESULT ConnectRtMidi(RtMidiBackEnd backEnd, const PortKey& key, const char* portName, RtMidiErrorLog& errors,
                       std::unique_ptr<Midi>& midi, const std::function<void(Midi&)>& prepare = nullptr)
{
    try {
        midi = std::make_unique<Midi>(RtMidiApiOf(backEnd), RtMidiClientName);
    } catch (const RtMidiError&) {
        return MMSYSERR_NODRIVER;
    }
    errors.Attach(*midi);
    if (prepare)
        prepare(*midi);
    const std::optional<unsigned> position = FindPort(backEnd, RtMidiPortNames(*midi), key);
    if (!position)
        return MMSYSERR_BADDEVICEID;
    errors.Clear();
    midi->openPort(*position, portName);
    if (errors.Reported() || !midi->isPortOpen())
        return MMSYSERR_NODRIVER;
    return MMSYSERR_NOERROR;
}

} // namespace winmm
