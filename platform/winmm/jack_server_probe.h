#pragma once
// Whether a JACK server answers, asked of libjack directly. RtMidi reports a server it cannot reach
// from inside its constructors, before an error callback can be set, by printing to stderr; the
// rtmidi driver on JACK asks here first and makes its JACK objects only when a server runs, and the
// executable asks here whether the jack driver will find one. Internal to winmm.

namespace winmm {

// Opens and closes a client of the default server (JACK_DEFAULT_SERVER), never starting a server.
// Prints nothing: libjack's printing is silenced first. Any thread.
bool JackServerAnswers();

} // namespace winmm
