#pragma once
// Splits an incoming MIDI byte stream into short messages and system-exclusive bytes, as a
// receiving port does: running status, real-time bytes anywhere, a status byte breaking an
// unfinished message. Internal to winmm; knows nothing of buffers.

#include "kernel/win_types.h"

#include <cstddef>

namespace winmm {

class MidiStreamEvents {
public:
    // A complete short message, packed: status in bits 0-7, data bytes in bits 8-15 and 16-23.
    virtual void ShortMessage(DWORD message) = 0;
    // Bytes that make no message: a data byte without status, an unfinished message, a stray F7,
    // an undefined status (F4, F5). Packed as a short message.
    virtual void InvalidShortMessage(DWORD message) = 0;
    // A system-exclusive message: its F0 starts it, then its bytes follow in order, F0 and F7
    // included: the status bytes alone, each run of data bytes in one call.
    virtual void SysExBegin() = 0;
    virtual void SysExBytes(const unsigned char* bytes, std::size_t length) = 0;
    // After its F7.
    virtual void SysExEnd() = 0;
    // Another status byte came before the F7; the message is over.
    virtual void SysExBroken() = 0;

protected:
    ~MidiStreamEvents() = default;
};

class MidiStreamParser {
public:
    void Feed(const unsigned char* bytes, std::size_t length, MidiStreamEvents& events);
    void Feed(unsigned char byte, MidiStreamEvents& events);
    // Forgets running status and any unfinished message, without reporting them.
    void Reset();

private:
    void StartStatus(unsigned char status, MidiStreamEvents& events);
    void AddData(unsigned char byte, MidiStreamEvents& events);

    bool m_inSysEx = false;
    unsigned char m_status = 0;       // running status, or the status of the message being collected
    unsigned char m_dataNeeded = 0;   // data bytes a message of m_status takes
    unsigned char m_dataCount = 0;    // data bytes collected so far
    bool m_awaitingData = false;      // a message is unfinished (its status came, not all its data)
    DWORD m_message = 0;
};

} // namespace winmm
