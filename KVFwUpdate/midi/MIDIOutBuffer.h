#pragma once
// The record of one system-exclusive message handed to the system: the open output handle, a
// prepared header, and the record's own copy of the bytes, so the caller may free its bytes at once.

#include "winmm/midi_types.h"

#include <vector>

namespace midi {

class CMIDIOutBuffer {
public:
    // Copies length bytes and prepares a header over the copy. UI thread. std::bad_alloc when the
    // copy cannot be made; CMIDIOutException when the system refuses to prepare it.
    CMIDIOutBuffer(HMIDIOUT handle, const char* bytes, DWORD length);
    // Undoes the preparation, whatever the system answers, then frees the copy.
    // The device's worker or the UI thread, once the system has reported the message sent.
    ~CMIDIOutBuffer();
    CMIDIOutBuffer(const CMIDIOutBuffer&) = delete;
    CMIDIOutBuffer& operator=(const CMIDIOutBuffer&) = delete;

    // Hands the message to the system, which sends it afterwards. UI thread. Throws
    // CMIDIOutException when the system refuses it; the record then stays prepared and with its caller.
    void Send();

private:
    HMIDIOUT m_handle;
    MIDIHDR m_header;
    std::vector<char> m_message;
};

} // namespace midi
