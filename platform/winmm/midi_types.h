#pragma once
// Types, result codes and message values of the multimedia MIDI API stand-in.

#include "kernel/win_types.h"

using MMRESULT = UINT;

// Handles of open ports. They are numbers in the stand-in's table of open ports, never pointers:
// a stale or closed handle is answered with MMSYSERR_INVALHANDLE.
struct HMIDIIN__;
struct HMIDIOUT__;
using HMIDIIN = HMIDIIN__*;
using HMIDIOUT = HMIDIOUT__*;
using LPHMIDIIN = HMIDIIN*;
using LPHMIDIOUT = HMIDIOUT*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
constexpr MMRESULT MIDIERR_NOTREADY = 67;

// The only way of notification the stand-in offers: a function called on the port's system thread.
constexpr DWORD CALLBACK_FUNCTION = 0x30000;

// Messages to an input port's callback.
constexpr UINT MIM_OPEN = 0x3C1;
constexpr UINT MIM_CLOSE = 0x3C2;
constexpr UINT MIM_DATA = 0x3C3;      // param 1: packed short message, param 2: milliseconds since start
constexpr UINT MIM_LONGDATA = 0x3C4;  // param 1: the MIDIHDR handed back, param 2: milliseconds since start
constexpr UINT MIM_ERROR = 0x3C5;     // param 1: packed invalid short message, param 2: milliseconds since start
constexpr UINT MIM_LONGERROR = 0x3C6; // param 1: the MIDIHDR of a broken message, param 2: milliseconds since start
constexpr UINT MIM_MOREDATA = 0x3CC;  // never sent by the stand-in

// Messages to an output port's callback.
constexpr UINT MOM_OPEN = 0x3C7;
constexpr UINT MOM_CLOSE = 0x3C8;
constexpr UINT MOM_DONE = 0x3C9;       // param 1: the MIDIHDR handed back
constexpr UINT MOM_POSITIONCB = 0x3CA; // never sent by the stand-in

// Signature of the callback passed (as a DWORD_PTR) to midiInOpen and midiOutOpen.
// It runs on the port's system thread, one call at a time and in order.
using MidiInCallback = void (*)(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
using MidiOutCallback = void (*)(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

// Header flags, owned by the system once a header is prepared.
constexpr DWORD MHDR_DONE = 0x1;     // handed back
constexpr DWORD MHDR_PREPARED = 0x2; // prepared and not yet unprepared
constexpr DWORD MHDR_INQUEUE = 0x4;  // held by the system

// A system-exclusive buffer handed to or back from the system.
struct MIDIHDR {
    LPSTR lpData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0; // input: bytes the system wrote when it handed the buffer back
    DWORD_PTR dwUser = 0;
    DWORD dwFlags = 0;
};
using LPMIDIHDR = MIDIHDR*;

// Technologies of an output port.
constexpr WORD MOD_MIDIPORT = 1; // a hardware MIDI port
constexpr WORD MOD_SYNTH = 2;    // a synthesizer

constexpr UINT MAXPNAMELEN = 32;

struct MIDIINCAPSA {
    char szPname[MAXPNAMELEN] = {}; // product name, at most 31 characters and a NUL
};
using LPMIDIINCAPSA = MIDIINCAPSA*;

struct MIDIOUTCAPSA {
    char szPname[MAXPNAMELEN] = {}; // product name, at most 31 characters and a NUL
    WORD wTechnology = MOD_MIDIPORT;
};
using LPMIDIOUTCAPSA = MIDIOUTCAPSA*;
