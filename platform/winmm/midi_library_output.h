#pragma once
// Keeps the libraries under RtMidi (libjack, alsa-lib) from printing to stderr on their own: a
// machine where no JACK server runs would otherwise get several lines of libjack's for every
// attempt to reach one. The driver says what it found through result codes instead, and the
// executable prints its one line (winmm/rtmidi_api_choice.h). Internal to winmm.

namespace winmm {

// Makes the libraries' error and info functions ours, which drop the text. Any thread; before the
// first RtMidi object is made, again at any time.
void SilenceMidiLibraries();

} // namespace winmm
