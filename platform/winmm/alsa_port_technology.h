#pragma once
// The technology the rtmidi driver reports for an output port. RtMidi tells nothing about what is
// behind a port, so for ALSA the driver asks the sequencer for the port's type bits:
//   - MOD_SYNTH for a software synthesizer that says so: a synthesizer or sample-player type bit
//     without the hardware bit (FluidSynth, TiMidity and the like);
//   - MOD_MIDIPORT for everything else: hardware ports, also those that call themselves a
//     synthesizer (a USB instrument, a sound card's wavetable), and other programs' inputs.
// JACK ports carry no such mark: every JACK output is a MOD_MIDIPORT. Internal to winmm.

#include "winmm/midi_types.h"
#include "winmm/rtmidi_port_names.h"

#include <optional>

struct _snd_seq; // libasound's snd_seq_t

namespace winmm {

WORD TechnologyOfAlsaPortType(unsigned portType);

// A connection to the ALSA sequencer for reading port types while one list of ports is taken.
// Any thread; one object is not for two threads at once.
class AlsaPortTypes {
public:
    AlsaPortTypes();
    ~AlsaPortTypes();
    AlsaPortTypes(const AlsaPortTypes&) = delete;
    AlsaPortTypes& operator=(const AlsaPortTypes&) = delete;

    // The type bits of the port at the address; nothing when the sequencer could not be opened or
    // has no such port.
    std::optional<unsigned> TypeOf(const AlsaAddress& address) const;

private:
    _snd_seq* m_sequencer = nullptr; // null when the sequencer could not be opened
};

} // namespace winmm
