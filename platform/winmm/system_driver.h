#pragma once
// The driver of the machine's real MIDI ports, for the application: the rtmidi driver on the ALSA
// sequencer where the machine has one, otherwise the jack driver (JACK, or PipeWire's JACK).
// QS_RTMIDI_API forces one (winmm/rtmidi_api_choice.h).

#include "winmm/midi_driver.h"

namespace winmm {

MidiDriver& SystemMidiDriver();

// Whether that driver's MIDI system can be reached now (the ALSA sequencer opened, a JACK server
// running). Prints nothing. Any thread.
bool SystemMidiAnswers();

} // namespace winmm
