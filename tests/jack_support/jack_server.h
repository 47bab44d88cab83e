#pragma once
// Whether the tests that need JACK can run.

// True when a JACK server answers (JACK_DEFAULT_SERVER names the one scripts/test started).
bool JackServerRunning();
