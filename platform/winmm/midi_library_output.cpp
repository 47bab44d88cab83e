#include "winmm/midi_library_output.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

namespace winmm {

namespace {

void DropJackText(const char*) {}

// alsa-lib's handler takes printf arguments; there is nothing to format when the text is dropped.
void DropAlsaText(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void SilenceMidiLibraries()
{
    jack_set_error_function(&DropJackText);
    jack_set_info_function(&DropJackText);
    snd_lib_error_set_handler(&DropAlsaText);
}

} // namespace winmm
