/*
 * Ties one message's header to the system's view of it: prepared on construction, queued by Send,
 * unprepared on destruction.
 */
#include "midi/MIDIOutBuffer.h"

#include "midi/MIDIExceptions.h"
#include "winmm/midi_api.h"

namespace midi {

CMIDIOutBuffer::CMIDIOutBuffer(HMIDIOUT handle, const char* bytes, DWORD length)
    : m_handle(handle), m_message(bytes, bytes + length)
{
    m_header.lpData = m_message.data();
    m_header.dwBufferLength = length;
    m_header.dwFlags = 0;
    const MMRESULT result = midiOutPrepareHeader(m_handle, &m_header, sizeof(MIDIHDR));
    // No destructor runs after this throw, so a header the system refused is never unprepared.
    if (result != MMSYSERR_NOERROR)
        throw CMIDIOutException(result);
}

CMIDIOutBuffer::~CMIDIOutBuffer() { midiOutUnprepareHeader(m_handle, &m_header, sizeof(MIDIHDR)); }

void CMIDIOutBuffer::Send()
{
    const MMRESULT result = midiOutLongMsg(m_handle, &m_header, sizeof(MIDIHDR));
    if (result != MMSYSERR_NOERROR)
        throw CMIDIOutException(result);
}

} // namespace midi
