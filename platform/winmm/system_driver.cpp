/*
 * Routes callers to the rtmidi driver for ALSA and to JACK otherwise, choosing anew at each call;
 * the reachability check follows the same choice.
 */
#include "winmm/system_driver.h"

#include "winmm/jack_driver.h"
#include "winmm/jack_server_probe.h"
#include "winmm/rtmidi_driver.h"

namespace winmm {

MidiDriver& SystemMidiDriver()
{
    if (CurrentRtMidiBackEnd() == RtMidiBackEnd::Alsa)
        return RtMidiDriver::Instance();
    return JackDriver::Instance();
}

bool SystemMidiAnswers()
{
    if (CurrentRtMidiBackEnd() == RtMidiBackEnd::Alsa)
        return RtMidiDriver::Instance().Answers();
    return JackServerAnswers();
}

} // namespace winmm
