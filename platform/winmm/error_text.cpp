/*
 * Turns a result code into text for the input and the output call, which differ only in the
 * MidiCall they hand to RunCall. An overriding text is asked for first and the built-in table
 * second; the wording is then cut to the caller's buffer.
 */
#include "winmm/midi_api.h"
#include "winmm/test_hooks.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Null marks an unknown code. MMSYSERR_BADERRNUM has a text of its own, so asking for that one
// succeeds.
const char* BuiltInText(MMRESULT result)
{
    switch (result) {
    case MMSYSERR_NOERROR: return "No error.";
    case MMSYSERR_ERROR: return "The MIDI system reported an unspecified error.";
    case MMSYSERR_BADDEVICEID: return "There is no MIDI device with this device id.";
    case MMSYSERR_ALLOCATED: return "The MIDI device is already open, in this program or in another one.";
    case MMSYSERR_INVALHANDLE: return "The MIDI handle is not valid or has been closed.";
    case MMSYSERR_NODRIVER: return "The driver of this MIDI device is not available.";
    case MMSYSERR_NOMEM: return "The MIDI system ran out of memory or resources.";
    case MMSYSERR_BADERRNUM: return "This result code has no description.";
    case MMSYSERR_INVALPARAM: return "A value passed to the MIDI system is not valid.";
    case MIDIERR_UNPREPARED: return "The MIDI buffer header has not been prepared.";
    case MIDIERR_STILLPLAYING: return "The MIDI system still holds this buffer.";
    case MIDIERR_NOTREADY: return "The MIDI device is busy and cannot take more data now.";
    default: return nullptr;
    }
}

MMRESULT CopyErrorText(winmm::MidiCall call, MMRESULT result, LPSTR text, UINT textSize)
{
    return winmm::RunCall(call, nullptr, [&]() -> MMRESULT {
        // Must come first: with a size of 0, textSize - 1 below would wrap to a huge length.
        if (text == nullptr || textSize == 0)
            return MMSYSERR_INVALPARAM;
        std::string wording;
        if (!winmm::OverriddenErrorText(result, wording)) {
            const char* builtIn = BuiltInText(result);
            if (builtIn == nullptr) {
                // An unknown code leaves an empty string, not whatever the buffer held before.
                text[0] = '\0';
                return MMSYSERR_BADERRNUM;
            }
            wording = builtIn;
        }
        // One byte is kept for the terminator: "No error." has 9 characters, so a size of 10 takes
        // it whole and a size of 4 gives "No ".
        const std::size_t length = std::min<std::size_t>(wording.size(), textSize - 1);
        std::memcpy(text, wording.data(), length);
        text[length] = '\0';
        return MMSYSERR_NOERROR;
    });
}

} // namespace

MMRESULT midiInGetErrorTextA(MMRESULT result, LPSTR text, UINT textSize)
{
    return CopyErrorText(winmm::MidiCall::InGetErrorText, result, text, textSize);
}

MMRESULT midiOutGetErrorTextA(MMRESULT result, LPSTR text, UINT textSize)
{
    return CopyErrorText(winmm::MidiCall::OutGetErrorText, result, text, textSize);
}
