/*
 * Links a port by registering, attaching, connecting and waiting, and unlinks it by detaching
 * before unregistering. A step that fails undoes the ones before it.
 */
#include "winmm/jack_port_link.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace winmm {

namespace {
// JACK takes a new connection into its graph at the start of a later period.
constexpr std::chrono::milliseconds ConnectionPatience{500};
constexpr std::chrono::milliseconds ConnectionPoll{1};
}

MMRESULT LinkPort(JackClient& client, const std::string& ourName, unsigned long flags, const std::string& peer,
                  JackCycleUser& user, jack_port_t*& port)
{
    if (!client.Exists(peer))
        return MMSYSERR_BADDEVICEID;
    // Stored through the reference before Attach, because the user's Process may run at once and
    // reads the same pointer.
    port = client.Register(ourName, flags);
    if (port == nullptr)
        return MMSYSERR_NODRIVER;
    if (!client.Attach(user)) {
        jack_port_unregister(client.Handle(), port);
        port = nullptr;
        return MMSYSERR_NODRIVER;
    }
    const bool listening = (flags & JackPortIsInput) != 0;
    const char* ours = jack_port_name(port);
    // JACK connects only ports of an active client, hence after Attach, and takes the sending port
    // first, so the direction decides the order of the names.
    const int refused = listening ? jack_connect(client.Handle(), peer.c_str(), ours)
                                  : jack_connect(client.Handle(), ours, peer.c_str());
    // EEXIST means the two are connected already, which counts as success.
    if (refused != 0 && refused != EEXIST) {
        const bool gone = !client.Exists(peer);
        UnlinkPort(client, user, port);
        port = nullptr;
        return gone ? MMSYSERR_BADDEVICEID : MMSYSERR_NODRIVER;
    }
    const auto deadline = std::chrono::steady_clock::now() + ConnectionPatience;
    while (jack_port_connected(port) == 0 && client.Alive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(ConnectionPoll);
    return MMSYSERR_NOERROR;
}

void UnlinkPort(JackClient& client, JackCycleUser& user, jack_port_t* port)
{
    // Process must have stopped before its port goes, since it asks for that port's buffer.
    client.Detach(user);
    if (client.Alive())
        jack_port_unregister(client.Handle(), port);
}

} // namespace winmm
