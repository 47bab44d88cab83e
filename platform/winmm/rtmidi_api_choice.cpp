/*
 * Picks the RtMidi back end: a forced name wins, otherwise ALSA is taken if this process may read
 * and write the sequencer device, and JACK if not.
 */
#include "winmm/rtmidi_api_choice.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace winmm {

namespace {
// The device through which libasound reaches the kernel's sequencer.
constexpr const char* SequencerDevice = "/dev/snd/seq";
}

RtMidiBackEnd ChooseRtMidiBackEnd(const char* forced, bool sequencerPresent)
{
    // A string_view cannot be made from a null pointer, so an unset variable becomes "", which
    // matches neither name.
    const std::string_view wanted = forced != nullptr ? forced : "";
    if (wanted == "alsa")
        return RtMidiBackEnd::Alsa;
    if (wanted == "jack")
        return RtMidiBackEnd::Jack;
    return sequencerPresent ? RtMidiBackEnd::Alsa : RtMidiBackEnd::Jack;
}

RtMidiBackEnd CurrentRtMidiBackEnd()
{
    return ChooseRtMidiBackEnd(std::getenv(RtMidiApiVariable), access(SequencerDevice, R_OK | W_OK) == 0);
}

} // namespace winmm
