// The input calls of the API: argument checks, test hooks, and the open port behind the handle.

#include "winmm/handle_table.h"
#include "winmm/input_port.h"
#include "winmm/midi_api.h"
#include "winmm/test_hooks.h"

#include <algorithm>
#include <cstring>

using winmm::InputPort;
using winmm::MidiCall;

namespace {

// Turns the input calls into method calls on open InputPort objects. The table returned here is
// shared by the whole input side: midiInOpen adds a port and uses the number it gets back as the
// handle, and later calls find the port again through OnPort. Calls that take a buffer have its
// header checked in OnHeader before the handle is looked up. Apart from the device count, the
// calls run inside RunCall, and a port leaves the table only after its Close has succeeded.
winmm::HandleTable<InputPort>& OpenInputs()
{
    static winmm::HandleTable<InputPort> table;
    return table;
}

std::uintptr_t HandleValue(HMIDIIN handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// Runs while the arguments of RunCall are evaluated, before the header has been checked, so it has
// to accept null itself.
const char* DataOf(const MIDIHDR* header) { return header == nullptr ? nullptr : header->lpData; }

bool IsUsableHeader(const MIDIHDR* header, UINT headerSize)
{
    // The size must match exactly and the buffer must have room for at least one byte. Unprepare
    // passes through this check too, so the length must not be set to 0 before it.
    return header != nullptr && headerSize == sizeof(MIDIHDR) && header->lpData != nullptr && header->dwBufferLength > 0;
}

// Runs call on the port behind handle, or answers MMSYSERR_INVALHANDLE.
template <class Call>
MMRESULT OnPort(HMIDIIN handle, Call&& call)
{
    // This shared pointer keeps the port alive until call returns, even when a close removes it
    // from the table meanwhile.
    std::shared_ptr<InputPort> port = OpenInputs().Find(HandleValue(handle));
    if (port == nullptr)
        return MMSYSERR_INVALHANDLE;
    return call(*port);
}

template <class Call>
MMRESULT OnHeader(HMIDIIN handle, LPMIDIHDR header, UINT headerSize, Call&& call)
{
    // A bad header is reported ahead of a bad handle: with both wrong, the answer is
    // MMSYSERR_INVALPARAM.
    if (!IsUsableHeader(header, headerSize))
        return MMSYSERR_INVALPARAM;
    return OnPort(handle, [&](InputPort& port) { return call(port, *header); });
}

} // namespace

void winmm::FlushInputCallbacks()
{
    for (const auto& port : OpenInputs().All())
        port->FlushCallbacks();
}

UINT midiInGetNumDevs() { return static_cast<UINT>(winmm::CurrentDriver().ListInputs().size()); }

MMRESULT midiInGetDevCapsA(UINT_PTR deviceId, LPMIDIINCAPSA caps, UINT capsSize)
{
    return winmm::RunCall(MidiCall::InGetDevCaps, nullptr, [&]() -> MMRESULT {
        if (caps == nullptr || capsSize < sizeof(MIDIINCAPSA))
            return MMSYSERR_INVALPARAM;
        const auto ports = winmm::CurrentDriver().ListInputs();
        if (deviceId >= ports.size())
            return MMSYSERR_BADDEVICEID;
        *caps = MIDIINCAPSA{};
        const std::string& name = ports[deviceId].name;
        // The structure was zeroed just before, so copying at most 31 characters leaves the NUL in
        // place: a 40-character name is cut to 31, a 5-character name is followed by zeros.
        std::memcpy(caps->szPname, name.data(), std::min<std::size_t>(name.size(), MAXPNAMELEN - 1));
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiInOpen(LPHMIDIIN handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    return winmm::RunCall(MidiCall::InOpen, nullptr, [&]() -> MMRESULT {
        if (handle == nullptr || callback == 0 || flags != CALLBACK_FUNCTION)
            return MMSYSERR_INVALPARAM;
        auto port = std::make_shared<InputPort>(reinterpret_cast<MidiInCallback>(callback), instance);
        const MMRESULT result = port->Open(deviceId);
        // The port is not in the table yet, so returning here destroys it and no handle ever
        // existed for it.
        if (result != MMSYSERR_NOERROR)
            return result;
        const HMIDIIN opened = reinterpret_cast<HMIDIIN>(OpenInputs().Add(port));
        port->Opened(opened);
        *handle = opened;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiInClose(HMIDIIN handle)
{
    return winmm::RunCall(MidiCall::InClose, nullptr, [&] {
        return OnPort(handle, [&](InputPort& port) {
            const MMRESULT result = port.Close();
            // After a failed close the handle stays valid, so the caller can reset the port and
            // close it again.
            if (result == MMSYSERR_NOERROR)
                OpenInputs().Remove(HandleValue(handle));
            return result;
        });
    });
}

MMRESULT midiInStart(HMIDIIN handle)
{
    return winmm::RunCall(MidiCall::InStart, nullptr, [&] { return OnPort(handle, [](InputPort& port) { return port.Start(); }); });
}

MMRESULT midiInReset(HMIDIIN handle)
{
    return winmm::RunCall(MidiCall::InReset, nullptr, [&] { return OnPort(handle, [](InputPort& port) { return port.Reset(); }); });
}

MMRESULT midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT headerSize)
{
    return winmm::RunCall(MidiCall::InPrepareHeader, DataOf(header), [&] {
        return OnHeader(handle, header, headerSize, [](InputPort& port, MIDIHDR& h) { return port.Prepare(h); });
    });
}

MMRESULT midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT headerSize)
{
    return winmm::RunCall(MidiCall::InUnprepareHeader, DataOf(header), [&] {
        return OnHeader(handle, header, headerSize, [](InputPort& port, MIDIHDR& h) { return port.Unprepare(h); });
    });
}

MMRESULT midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT headerSize)
{
    return winmm::RunCall(MidiCall::InAddBuffer, DataOf(header), [&] {
        return OnHeader(handle, header, headerSize, [](InputPort& port, MIDIHDR& h) { return port.AddBuffer(h); });
    });
}
