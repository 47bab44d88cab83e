#pragma once
// What a MIDI input device delivers to its owner.

#include "kernel/win_types.h"

namespace midi {

// The receiving end of a CMIDIInDevice. Every operation runs on the system's MIDI callback thread,
// never on the UI thread, and must throw nothing. ReceiveSysEx and OnSysExError run while the
// device holds its state lock: they must not call Start or Close of that device, nor wait for the
// UI thread (post to it instead). Not for output: sending needs no receiver.
class CMIDIReceiver {
public:
    virtual ~CMIDIReceiver() {}

    // One system-exclusive buffer that the system filled and handed back. data points into the
    // owner's buffer and is valid during the call only; bytesRecorded is what the system wrote.
    virtual void ReceiveSysEx(char* data, DWORD bytesRecorded, DWORD timeStamp, UINT deviceId) = 0;
    // One short message: status in bits 0-7, data bytes in bits 8-15 and 16-23. The time stamp is
    // in milliseconds since input was started.
    virtual void ReceiveShortMessage(DWORD message, DWORD timeStamp, UINT deviceId) = 0;
    // A system-exclusive buffer the system handed back as broken or incomplete.
    virtual void OnSysExError(char* data, DWORD bytesRecorded, DWORD timeStamp) = 0;
    // A short message the system reported as invalid.
    virtual void OnShortMessageError(DWORD message, DWORD timeStamp) = 0;
};

} // namespace midi
