#include "winmm/system_driver.h"

#include "winmm/jack_driver.h"
#include "winmm/rtmidi_driver.h"

namespace winmm {

MidiDriver& SystemMidiDriver()
{
    if (CurrentRtMidiBackEnd() == RtMidiBackEnd::Alsa)
        return RtMidiDriver::Instance();
    return JackDriver::Instance();
}

} // namespace winmm
