#pragma once
// Which of RtMidi's Linux back ends the rtmidi driver uses: the ALSA sequencer where it exists,
// otherwise JACK (also PipeWire's JACK). A test can force one through the environment variable
// QS_RTMIDI_API ("alsa" or "jack"); the tool itself has no such setting. Used by the rtmidi driver
// and by tools/korvane-sim, so that both ends of a trial meet on the same transport.

#include <string>

namespace winmm {

enum class RtMidiBackEnd { Alsa, Jack };

inline constexpr const char* RtMidiApiVariable = "QS_RTMIDI_API";

// forced: the variable's value (null when unset); an unknown value counts as unset.
RtMidiBackEnd ChooseRtMidiBackEnd(const char* forced, bool sequencerPresent);

// The choice for this process, from its environment and /dev/snd/seq.
RtMidiBackEnd CurrentRtMidiBackEnd();

// When no MIDI system answers: what the choice tried and what to start, as one sentence for the
// executable's one line on stderr. The same arguments as ChooseRtMidiBackEnd.
std::string NoMidiSystemText(const char* forced, bool sequencerPresent);
std::string CurrentNoMidiSystemText();

} // namespace winmm
