#pragma once
// How the API's calls pass through the test hooks of winmm/fault_injection.h. Internal to winmm.

#include "winmm/fault_injection.h"

#include <string>

namespace winmm {

// Waits while the call is held, answers an injected fault instead of running body, and logs the
// call with its result. headerData names the header's bytes in the log (null for none).
template <class Body>
MMRESULT RunCall(MidiCall call, const char* headerData, Body&& body);

void WaitWhileHeld(MidiCall call);
bool TakeFault(MidiCall call, MMRESULT& result);
void LogCall(MidiCall call, const char* headerData, MMRESULT result);
bool OverriddenErrorText(MMRESULT result, std::string& text);
// Waits for the callbacks posted so far on every open input / output port.
void FlushInputCallbacks();
void FlushOutputCallbacks();

template <class Body>
MMRESULT RunCall(MidiCall call, const char* headerData, Body&& body)
{
    WaitWhileHeld(call);
    MMRESULT result = MMSYSERR_NOERROR;
    if (!TakeFault(call, result))
        result = body();
    LogCall(call, headerData, result);
    return result;
}

} // namespace winmm
