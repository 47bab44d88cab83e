#pragma once
// Test hooks of the MIDI API stand-in, whatever the driver: make a call fail, hold calls until
// released, replace the text of a result code, and read back which calls were made.
// Tests usually reach them through winmm::VirtualPorts, which undoes them when it ends.
// The first use of any of them (VirtualPorts uses them when it starts) installs them in the API
// (winmm/test_hooks.h); from then on every call is logged. Until then, as in the product, which
// links none of them, a call passes through no hook.

#include "winmm/midi_types.h"
#include "winmm/test_hooks.h"

#include <chrono>
#include <string>
#include <vector>

namespace winmm {

enum class FaultRepeat { Once, Always };

// The next call of this kind (or every one, until cleared) answers `result` and does nothing else.
// A later injection for the same call replaces an earlier one.
void InjectFault(MidiCall call, MMRESULT result, FaultRepeat repeat = FaultRepeat::Once);
void ClearFault(MidiCall call);

// midiInGetErrorTextA / midiOutGetErrorTextA answer `text` for `result` from now on.
void OverrideErrorText(MMRESULT result, std::string text);

// One call as it was made: which, on which header's bytes (null for calls without a header), and
// what it answered. Calls are logged when they return.
struct CallRecord {
    MidiCall call;
    const char* headerData;
    MMRESULT result;
};
std::vector<CallRecord> CallLog();
// Number of logged calls of one kind.
std::size_t CallCount(MidiCall call);

// While it lives, every call of this kind waits on entry until Release (or the hold's end).
// Only one hold per call kind at a time.
class CallHold {
public:
    explicit CallHold(MidiCall call);
    ~CallHold();
    CallHold(const CallHold&) = delete;
    CallHold& operator=(const CallHold&) = delete;

    // True once at least `count` calls are waiting, false when the time-out passed first.
    bool WaitUntilHeld(std::size_t count, std::chrono::milliseconds timeout);
    // Lets the waiting calls and all later ones through.
    void Release();

private:
    MidiCall m_call;
};

// Returns once every output queue has drained and every callback that the open ports had to run
// by then has run. Not on a port's callback thread, nor while an output port is stalled.
void WaitForCallbacks();

// Clears every fault, hold, text override and the call log.
void ResetTestHooks();

} // namespace winmm
