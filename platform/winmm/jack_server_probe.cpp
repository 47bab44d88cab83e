/*
 * Finds out whether a server runs by opening a throwaway client, with library output silenced
 * before libjack is first called here.
 */
#include "winmm/jack_server_probe.h"

#include "winmm/midi_library_output.h"

#include <jack/jack.h>

namespace winmm {

bool JackServerAnswers()
{
    SilenceMidiLibraries();
    jack_status_t status{};
    jack_client_t* client = jack_client_open("Quellin Studio probe", JackNoStartServer, &status);
    if (client == nullptr)
        return false;
    jack_client_close(client);
    return true;
}

} // namespace winmm
