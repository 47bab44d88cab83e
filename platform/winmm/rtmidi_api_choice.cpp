/*
 * Picks ALSA or JACK from an optional forced value and from whether the sequencer device is
 * readable and writable, and words the message for when nothing answers. The functions that take
 * parameters depend on their arguments alone; the Current versions read the environment and probe
 * the device anew at each call. The message follows the same choice, so it names the system that
 * was tried.
 */
#include "winmm/rtmidi_api_choice.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace winmm {

namespace {
// The device through which libasound reaches the kernel's sequencer.
constexpr const char* SequencerDevice = "/dev/snd/seq";

bool SequencerPresent() { return access(SequencerDevice, R_OK | W_OK) == 0; }
} // namespace

RtMidiBackEnd ChooseRtMidiBackEnd(const char* forced, bool sequencerPresent)
{
    // A string_view must not be made from null, which getenv returns for an unset variable. The
    // comparison is exact: "ALSA" in capitals counts as unknown.
    const std::string_view wanted = forced != nullptr ? forced : "";
    if (wanted == "alsa")
        return RtMidiBackEnd::Alsa;
    if (wanted == "jack")
        return RtMidiBackEnd::Jack;
    return sequencerPresent ? RtMidiBackEnd::Alsa : RtMidiBackEnd::Jack;
}

RtMidiBackEnd CurrentRtMidiBackEnd()
{
    return ChooseRtMidiBackEnd(std::getenv(RtMidiApiVariable), SequencerPresent());
}

std::string NoMidiSystemText(const char* forced, bool sequencerPresent)
{
    constexpr const char* StartJack = "start a JACK server (jackd, or PipeWire with pipewire-jack)";
    constexpr const char* LoadSequencer = "load the ALSA sequencer (modprobe snd-seq)";
    const std::string_view wanted = forced != nullptr ? forced : "";
    if (ChooseRtMidiBackEnd(forced, sequencerPresent) == RtMidiBackEnd::Alsa) {
        const std::string why = wanted == "alsa" ? std::string(" (") + RtMidiApiVariable + "=alsa)" : "";
        return std::string("no MIDI ports: the ALSA sequencer (") + SequencerDevice + ") did not answer" + why + "; " +
               LoadSequencer + ".";
    }
    if (wanted == "jack")
        return std::string("no MIDI ports: no JACK server answers (") + RtMidiApiVariable + "=jack); " + StartJack + ".";
    // Only an absent sequencer leads here: with one present, nothing but "jack" chooses JACK.
    return std::string("no MIDI ports: there is no ALSA sequencer (") + SequencerDevice +
           ") and no JACK server answers; " + LoadSequencer + " or " + StartJack + ".";
}

std::string CurrentNoMidiSystemText() { return NoMidiSystemText(std::getenv(RtMidiApiVariable), SequencerPresent()); }

} // namespace winmm
