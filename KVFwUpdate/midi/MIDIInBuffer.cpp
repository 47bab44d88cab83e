/*
 * Prepares a header over the caller's buffer on construction and unprepares it on destruction, so
 * the preparation lasts exactly as long as the record.
 */
#include "midi/MIDIInBuffer.h"

#include "midi/MIDIExceptions.h"
#include "midi/sysex_buffers.h"
#include "winmm/midi_api.h"

namespace midi {

CMIDIInBuffer::CMIDIInBuffer(HMIDIIN handle, char* buffer) : m_handle(handle)
{
    m_header.lpData = buffer;
    m_header.dwBufferLength = SysExBufferSize;
    m_header.dwFlags = 0;
    const MMRESULT result = midiInPrepareHeader(m_handle, &m_header, sizeof(MIDIHDR));
    // A throwing constructor means the destructor does not run, so a header that was refused is
    // not unprepared.
    if (result != MMSYSERR_NOERROR)
        throw CMIDIInException(result);
}

CMIDIInBuffer::~CMIDIInBuffer() { midiInUnprepareHeader(m_handle, &m_header, sizeof(MIDIHDR)); }

} // namespace midi
