#pragma once
// Opening and closing one port of the jack driver on the shared client: a port of ours,
// registered, taking part in the process cycle and connected to the other program's port.
// Internal to winmm.

#include "winmm/jack_client.h"
#include "winmm/midi_types.h"

#include <memory>
#include <string>

namespace winmm {

// Registers a port of ours with `flags` (JackPortIsInput to listen to `peer`, JackPortIsOutput to
// send to it), attaches `user` and connects the two; returns once JACK carries events over the
// connection, so that nothing sent right after an open goes nowhere. MMSYSERR_BADDEVICEID when the
// peer is gone, MMSYSERR_NODRIVER when JACK refuses; nothing is left registered then, and `port` is null.
MMRESULT LinkPort(JackClient& client, const std::string& ourName, unsigned long flags, const std::string& peer,
                  JackCycleUser& user, jack_port_t*& port);

// Detaches the user and unregisters the port.
void UnlinkPort(JackClient& client, JackCycleUser& user, jack_port_t* port);

} // namespace winmm
