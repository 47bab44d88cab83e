#pragma once
// Whether a JACK server answers, asked of libjack directly. RtMidi reports a server it cannot reach
// from inside its constructors, before an error callback can be set, by printing to stderr; the
// rtmidi driver asks here first and makes its JACK objects only when a server runs.
// Internal to winmm.

namespace winmm {

// Opens and closes a client of the default server (JACK_DEFAULT_SERVER), never starting a server.
// Prints nothing once SilenceMidiLibraries has run. Any thread.
bool JackServerAnswers();

} // namespace winmm
