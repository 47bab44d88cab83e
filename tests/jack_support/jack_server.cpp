/*
 * Asks an RtMidi JACK client for its port count and takes any error reported meanwhile as a sign
 * of no server.
 */
#include "jack_server.h"

#include <RtMidi.h>

namespace {
void NoteReport(RtMidiError::Type, const std::string&, void* reported) { *static_cast<bool*>(reported) = true; }
}

bool JackServerRunning()
{
    bool reported = false;
    RtMidiOut probe(RtMidi::UNIX_JACK, "Quellin test probe");
    probe.setErrorCallback(&NoteReport, &reported);
    probe.getPortCount(); // connects, or reports that no server runs
    return !reported;
}
