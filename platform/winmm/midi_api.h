#pragma once
// The multimedia MIDI API stand-in: ports by device id, short and system-exclusive messages,
// callbacks on one system thread per open port. Device ids are positions in the current driver's
// port lists (winmm/midi_driver.h) at the moment of the call.
//
// Input: short messages come as MIM_DATA (MIM_ERROR for a broken or stray one). System-exclusive
// bytes fill the oldest buffer handed over with midiInAddBuffer; a buffer comes back as MIM_LONGDATA
// when it is full or its message has ended (F7), as MIM_LONGERROR when another status byte broke
// the message; a longer message goes on in the next buffer. Real-time bytes (F8-FF) inside a
// message come out at once as MIM_DATA. Without a buffer, system-exclusive bytes are dropped up to
// the end of their message. Nothing is delivered before midiInStart or after midiInReset.
//
// Output: midiOutShortMsg sends next, ahead of queued long messages, and returns once the message
// has gone out (MIDIERR_NOTREADY when the port hangs). midiOutLongMsg queues a prepared header and returns; the
// queue holds about 1 KiB (a caller waits for room), messages go out in order at the driver's pace
// and each comes back with one MOM_DONE. midiOutClose lets the queue drain first.
//
// Every call may be made on any thread, except that a port must not be reset or closed from its
// own callback. midiInReset, midiOutReset, midiInClose and midiOutClose return only after the
// callbacks they cause have run; after a close, no callback comes for the port.

#include "winmm/midi_types.h"

UINT midiInGetNumDevs();
MMRESULT midiInGetDevCapsA(UINT_PTR deviceId, LPMIDIINCAPSA caps, UINT capsSize);
// callback is a MidiInCallback; flags must be CALLBACK_FUNCTION.
MMRESULT midiInOpen(LPHMIDIIN handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
// MIDIERR_STILLPLAYING while the port still holds buffers (reset it first).
MMRESULT midiInClose(HMIDIIN handle);
MMRESULT midiInStart(HMIDIIN handle);
// Stops input and hands every buffer back (MIM_LONGDATA, with what was recorded so far).
MMRESULT midiInReset(HMIDIIN handle);
MMRESULT midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT headerSize);
// MIDIERR_STILLPLAYING while the port holds the buffer.
MMRESULT midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT headerSize);
// MIDIERR_UNPREPARED for a header that is not prepared, MIDIERR_STILLPLAYING for one held already.
MMRESULT midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT headerSize);
// Copies the text of `result`, cut to textSize - 1 characters and terminated.
// MMSYSERR_BADERRNUM (and an empty text) for a code without a text.
MMRESULT midiInGetErrorTextA(MMRESULT result, LPSTR text, UINT textSize);

UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCapsA(UINT_PTR deviceId, LPMIDIOUTCAPSA caps, UINT capsSize);
// callback is a MidiOutCallback; flags must be CALLBACK_FUNCTION.
MMRESULT midiOutOpen(LPHMIDIOUT handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
// Waits until what is queued has gone out (at most its wire time at 31,250 baud and a margin);
// MIDIERR_STILLPLAYING, with the port still open, when it has not gone out by then.
MMRESULT midiOutClose(HMIDIOUT handle);
// message: status in bits 0-7, data bytes in bits 8-15 and 16-23. MMSYSERR_INVALPARAM for a
// data byte in place of the status (no running status) and for F0 or F7.
MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message);
// MIDIERR_UNPREPARED, MIDIERR_STILLPLAYING as for input; MIDIERR_NOTREADY when no room was made
// in the queue within the wire time of what it holds and a margin (a stalled port).
MMRESULT midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize);
MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize);
MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize);
// Hands back every queued message, also one the driver is still sending (MOM_DONE each).
MMRESULT midiOutReset(HMIDIOUT handle);
MMRESULT midiOutGetErrorTextA(MMRESULT result, LPSTR text, UINT textSize);
