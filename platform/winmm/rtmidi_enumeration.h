#pragma once
// Small bridges between the rtmidi driver and RtMidi. Internal to winmm.

#include "winmm/rtmidi_api_choice.h"

#include <RtMidi.h>

#include <string>
#include <vector>

namespace winmm {

RtMidi::Api RtMidiApiOf(RtMidiBackEnd backEnd);

// RtMidi's names of the ports the object can connect to, in its enumeration order of the moment.
std::vector<std::string> RtMidiPortNames(RtMidi& midi);

} // namespace winmm
