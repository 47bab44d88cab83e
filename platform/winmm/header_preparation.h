#pragma once
// Preparing and unpreparing a MIDIHDR is the same on input and output ports: a flag, and a refusal
// to unprepare a header the port still holds. The port checks its own handle first.

#include "winmm/midi_types.h"

namespace winmm {

inline MMRESULT MarkPrepared(MIDIHDR& header)
{
    header.dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

inline MMRESULT MarkUnprepared(MIDIHDR& header)
{
    if ((header.dwFlags & MHDR_INQUEUE) != 0)
        return MIDIERR_STILLPLAYING;
    header.dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

} // namespace winmm
