#pragma once
// The record of one input buffer handed to the system: it ties the open input handle to a
// prepared header over a buffer that the caller owns (and that outlives the record).

#include "winmm/midi_types.h"

namespace midi {

class CMIDIInBuffer {
public:
    // Prepares a header of SysExBufferSize bytes over buffer, whatever its real size. UI thread.
    // Throws CMIDIInException when the system refuses to prepare it.
    CMIDIInBuffer(HMIDIIN handle, char* buffer);
    // Undoes the preparation, whatever the system answers; the buffer stays with its owner.
    // The device's worker or the UI thread, once the system has handed the buffer back.
    ~CMIDIInBuffer();
    CMIDIInBuffer(const CMIDIInBuffer&) = delete;
    CMIDIInBuffer& operator=(const CMIDIInBuffer&) = delete;

    HMIDIIN Handle() const { return m_handle; }
    // The address the system gets with midiInAddBuffer and passes back to the callback.
    MIDIHDR* Header() { return &m_header; }

private:
    HMIDIIN m_handle;
    MIDIHDR m_header;
};

} // namespace midi
