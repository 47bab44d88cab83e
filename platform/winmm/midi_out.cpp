// The output calls of the API: argument checks, test hooks, and the open port behind the handle.

#include "winmm/handle_table.h"
#include "winmm/midi_api.h"
#include "winmm/midi_status.h"
#include "winmm/output_port.h"
#include "winmm/test_hooks.h"

#include <algorithm>
#include <cstring>

using winmm::MidiCall;
using winmm::OutputPort;

namespace {

winmm::HandleTable<OutputPort>& OpenOutputs()
{
    static winmm::HandleTable<OutputPort> table;
    return table;
}

std::uintptr_t HandleValue(HMIDIOUT handle) { return reinterpret_cast<std::uintptr_t>(handle); }

const char* DataOf(const MIDIHDR* header) { return header == nullptr ? nullptr : header->lpData; }

template <class Call>
MMRESULT OnPort(HMIDIOUT handle, Call&& call)
{
    std::shared_ptr<OutputPort> port = OpenOutputs().Find(HandleValue(handle));
    if (port == nullptr)
        return MMSYSERR_INVALHANDLE;
    return call(*port);
}

template <class Call>
MMRESULT OnHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize, Call&& call)
{
    if (header == nullptr || headerSize != sizeof(MIDIHDR) || (header->lpData == nullptr && header->dwBufferLength > 0))
        return MMSYSERR_INVALPARAM;
    return OnPort(handle, [&](OutputPort& port) { return call(port, *header); });
}

} // namespace

void winmm::FlushOutputCallbacks()
{
    for (const auto& port : OpenOutputs().All())
        port->FlushCallbacks();
}

UINT midiOutGetNumDevs() { return static_cast<UINT>(winmm::CurrentDriver().ListOutputs().size()); }

MMRESULT midiOutGetDevCapsA(UINT_PTR deviceId, LPMIDIOUTCAPSA caps, UINT capsSize)
{
    return winmm::RunCall(MidiCall::OutGetDevCaps, nullptr, [&]() -> MMRESULT {
        if (caps == nullptr || capsSize < sizeof(MIDIOUTCAPSA))
            return MMSYSERR_INVALPARAM;
        const auto ports = winmm::CurrentDriver().ListOutputs();
        if (deviceId >= ports.size())
            return MMSYSERR_BADDEVICEID;
        *caps = MIDIOUTCAPSA{};
        const std::string& name = ports[deviceId].name;
        std::memcpy(caps->szPname, name.data(), std::min<std::size_t>(name.size(), MAXPNAMELEN - 1));
        caps->wTechnology = ports[deviceId].technology;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutOpen(LPHMIDIOUT handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    return winmm::RunCall(MidiCall::OutOpen, nullptr, [&]() -> MMRESULT {
        if (handle == nullptr || callback == 0 || flags != CALLBACK_FUNCTION)
            return MMSYSERR_INVALPARAM;
        auto port = std::make_shared<OutputPort>(reinterpret_cast<MidiOutCallback>(callback), instance);
        const MMRESULT result = port->Open(deviceId);
        if (result != MMSYSERR_NOERROR)
            return result;
        const HMIDIOUT opened = reinterpret_cast<HMIDIOUT>(OpenOutputs().Add(port));
        port->Opened(opened);
        *handle = opened;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutClose(HMIDIOUT handle)
{
    return winmm::RunCall(MidiCall::OutClose, nullptr, [&] {
        return OnPort(handle, [&](OutputPort& port) {
            const MMRESULT result = port.Close();
            if (result == MMSYSERR_NOERROR)
                OpenOutputs().Remove(HandleValue(handle));
            return result;
        });
    });
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    return winmm::RunCall(MidiCall::OutShortMsg, nullptr, [&]() -> MMRESULT {
        const unsigned char bytes[3] = {static_cast<unsigned char>(message), static_cast<unsigned char>(message >> 8),
                                        static_cast<unsigned char>(message >> 16)};
        const int dataBytes = winmm::DataBytesAfterStatus(bytes[0]);
        if (dataBytes < 0)
            return MMSYSERR_INVALPARAM;
        return OnPort(handle, [&](OutputPort& port) { return port.ShortMsg(bytes, 1 + static_cast<std::size_t>(dataBytes)); });
    });
}

MMRESULT midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize)
{
    return winmm::RunCall(MidiCall::OutLongMsg, DataOf(header), [&] {
        return OnHeader(handle, header, headerSize, [](OutputPort& port, MIDIHDR& h) { return port.LongMsg(h); });
    });
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize)
{
    return winmm::RunCall(MidiCall::OutPrepareHeader, DataOf(header), [&] {
        return OnHeader(handle, header, headerSize, [](OutputPort& port, MIDIHDR& h) { return port.Prepare(h); });
    });
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize)
{
    return winmm::RunCall(MidiCall::OutUnprepareHeader, DataOf(header), [&] {
        return OnHeader(handle, header, headerSize, [](OutputPort& port, MIDIHDR& h) { return port.Unprepare(h); });
    });
}

MMRESULT midiOutReset(HMIDIOUT handle)
{
    return winmm::RunCall(MidiCall::OutReset, nullptr, [&] { return OnPort(handle, [](OutputPort& port) { return port.Reset(); }); });
}
