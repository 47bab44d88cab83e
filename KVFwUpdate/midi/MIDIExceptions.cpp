/*
 * Supplies the texts of the MIDI failures. For a failed system call the text is looked up once, at
 * construction, and kept inside the exception, so what() only returns a pointer. The event and
 * memory failures return fixed texts and need no storage.
 */
#include "midi/MIDIExceptions.h"

#include "winmm/midi_api.h"

#include <cstdio>

namespace midi {

namespace {

// The system's text for result, or one of ours when it has none; always terminated.
template <class GetErrorText>
void DescribeResult(GetErrorText getErrorText, const char* direction, MMRESULT result, char (&message)[128])
{
    // The array is passed by reference, so sizeof gives 128 and not a pointer's size. If the
    // lookup fails, result 11 on input reads "MIDI input error 11."
    if (getErrorText(result, message, sizeof message) != MMSYSERR_NOERROR)
        std::snprintf(message, sizeof message, "MIDI %s error %u.", direction, result);
    // Terminates the text at index 127 whichever branch filled it.
    message[sizeof message - 1] = '\0';
}

} // namespace

CMIDIInException::CMIDIInException(MMRESULT result) noexcept
{
    DescribeResult(midiInGetErrorTextA, "input", result, m_message);
}

CMIDIOutException::CMIDIOutException(MMRESULT result) noexcept
{
    DescribeResult(midiOutGetErrorTextA, "output", result, m_message);
}

const char* CMIDIInEventFailure::what() const noexcept
{
    return "Unable to create a signalling event for CMIDIInDevice object.";
}

const char* CMIDIOutEventFailure::what() const noexcept
{
    return "Unable to create a signalling event for CMIDIOutDevice object.";
}

const char* CMIDIInMemFailure::what() const noexcept { return "Memory allocation within a CMIDIInDevice object failed."; }

const char* CMIDIOutMemFailure::what() const noexcept
{
    return "Memory allocation within a CMIDIOutDevice object failed.";
}

} // namespace midi
