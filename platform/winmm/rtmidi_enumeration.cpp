/*
 * Translates the back end choice into RtMidi's constant and collects port names so that an index
 * in the vector is RtMidi's port number.
 */
#include "winmm/rtmidi_enumeration.h"

namespace winmm {

RtMidi::Api RtMidiApiOf(RtMidiBackEnd backEnd)
{
    return backEnd == RtMidiBackEnd::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

std::vector<std::string> RtMidiPortNames(RtMidi& midi)
{
    std::vector<std::string> names;
    const unsigned count = midi.getPortCount();
    for (unsigned position = 0; position < count; ++position)
        names.push_back(midi.getPortName(position));
    return names;
}

} // namespace winmm
