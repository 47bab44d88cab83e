// The input calls of the API: argument checks, test hooks, and the open port behind the handle.

#include "winmm/input_port.h"
#include "winmm/midi_api.h"
#include "winmm/port_calls.h"
#include "winmm/test_hooks.h"

using winmm::DataOf;
using winmm::OnHeader;
using winmm::OnPort;
using winmm::InputPort;
using winmm::MidiCall;

namespace {

// An input buffer must have room for what arrives.
bool IsUsableInputHeader(const MIDIHDR& header) { return header.lpData != nullptr && header.dwBufferLength > 0; }

} // namespace

void winmm::FlushInputCallbacks() { FlushPortCallbacks<InputPort>(); }

// Lists the ports afresh on each call, so the count may differ from an earlier one. It is 0 while
// no driver is chosen.
UINT midiInGetNumDevs() { return static_cast<UINT>(winmm::CurrentDriver().ListInputs().size()); }

MMRESULT midiInGetDevCapsA(UINT_PTR deviceId, LPMIDIINCAPSA caps, UINT capsSize)
{
    return winmm::RunCall(MidiCall::InGetDevCaps, nullptr, [&] {
        // The id is a position in the list fetched here. If ports came or went since the caller
        // counted them, the same id may name another port.
        return winmm::FillCapabilities(deviceId, caps, capsSize, winmm::CurrentDriver().ListInputs());
    });
}

MMRESULT midiInOpen(LPHMIDIIN handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    return winmm::RunCall(MidiCall::InOpen, nullptr, [&] {
        // The callback arrives as a plain number; MidiInCallback names the signature it stands
        // for, so a function of another signature must not be passed in.
        return winmm::OpenPort<InputPort, HMIDIIN, MidiInCallback>(handle, deviceId, callback, instance, flags);
    });
}

MMRESULT midiInClose(HMIDIIN handle)
{
    return winmm::RunCall(MidiCall::InClose, nullptr, [&] { return winmm::ClosePort<InputPort>(handle); });
}

MMRESULT midiInStart(HMIDIIN handle)
{
    // The handle is looked up first: a stale or closed one is answered with MMSYSERR_INVALHANDLE
    // and Start is not reached.
    return winmm::RunCall(MidiCall::InStart, nullptr,
                          [&] { return OnPort<InputPort>(handle, [](InputPort& port) { return port.Start(); }); });
}

MMRESULT midiInReset(HMIDIIN handle)
{
    return winmm::RunCall(MidiCall::InReset, nullptr,
                          [&] { return OnPort<InputPort>(handle, [](InputPort& port) { return port.Reset(); }); });
}

MMRESULT midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT headerSize)
{
    // DataOf sees the header before OnHeader has checked it, so it gets whatever pointer the
    // caller passed, null included.
    return winmm::RunCall(MidiCall::InPrepareHeader, DataOf(header), [&] {
        return OnHeader<InputPort>(handle, header, headerSize, IsUsableInputHeader,
                                   [](InputPort& port, MIDIHDR& h) { return port.Prepare(h); });
    });
}

MMRESULT midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT headerSize)
{
    // The same usability test applies as when preparing, so lpData and dwBufferLength must still
    // be set here: free the buffer after this call, not before.
    return winmm::RunCall(MidiCall::InUnprepareHeader, DataOf(header), [&] {
        return OnHeader<InputPort>(handle, header, headerSize, IsUsableInputHeader,
                                   [](InputPort& port, MIDIHDR& h) { return port.Unprepare(h); });
    });
}

MMRESULT midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT headerSize)
{
    // From here the system may hold the header until MIM_LONGDATA or MIM_LONGERROR hands it back,
    // so header and buffer must stay alive until then.
    return winmm::RunCall(MidiCall::InAddBuffer, DataOf(header), [&] {
        return OnHeader<InputPort>(handle, header, headerSize, IsUsableInputHeader,
                                   [](InputPort& port, MIDIHDR& h) { return port.AddBuffer(h); });
    });
}
