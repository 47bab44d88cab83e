#pragma once
// Where the API's calls meet the test hooks (testing/fault_injection.h). The hooks live in the
// testing library, which installs them; the product never links it, so there no hooks are
// installed and a call runs its body alone: no lock, no log. Internal to winmm and that library.

#include "winmm/midi_types.h"

#include <string>

namespace winmm {

// The calls that answer a result code.
enum class MidiCall {
    InGetDevCaps, InOpen, InClose, InStart, InReset, InPrepareHeader, InUnprepareHeader, InAddBuffer, InGetErrorText,
    OutGetDevCaps, OutOpen, OutClose, OutShortMsg, OutLongMsg, OutPrepareHeader, OutUnprepareHeader, OutReset,
    OutGetErrorText,
};

// What the testing library does around each call. Any thread.
class CallHooks {
public:
    // Waits while calls of this kind are held.
    virtual void WaitWhileHeld(MidiCall call) = 0;
    // True, with the result to answer, when a fault is injected for this call.
    virtual bool TakeFault(MidiCall call, MMRESULT& result) = 0;
    // Logs the call with its result; headerData names the header's bytes (null for none).
    virtual void LogCall(MidiCall call, const char* headerData, MMRESULT result) = 0;
    virtual bool OverriddenErrorText(MMRESULT result, std::string& text) = 0;

protected:
    ~CallHooks() = default;
};

// The installed hooks, or null (the product). The hooks must outlive every call.
void InstallCallHooks(CallHooks* hooks);
CallHooks* InstalledCallHooks();

// Waits while the call is held, answers an injected fault instead of running body, and logs the
// call with its result; without hooks only runs body.
template <class Body>
MMRESULT RunCall(MidiCall call, const char* headerData, Body&& body)
{
    CallHooks* hooks = InstalledCallHooks();
    if (hooks == nullptr)
        return body();
    hooks->WaitWhileHeld(call);
    MMRESULT result = MMSYSERR_NOERROR;
    if (!hooks->TakeFault(call, result))
        result = body();
    hooks->LogCall(call, headerData, result);
    return result;
}

inline bool OverriddenErrorText(MMRESULT result, std::string& text)
{
    CallHooks* hooks = InstalledCallHooks();
    return hooks != nullptr && hooks->OverriddenErrorText(result, text);
}

// Waits for the callbacks posted so far on every open input / output port.
void FlushInputCallbacks();
void FlushOutputCallbacks();

} // namespace winmm
