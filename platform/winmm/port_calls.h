#pragma once
// The shape that the input and the output calls of the API share: the table of open ports by
// handle, finding the port behind a handle, checking a header, and opening and closing a port.
// Port is InputPort or OutputPort, Handle its HMIDIIN or HMIDIOUT. Internal to winmm.

#include "winmm/handle_table.h"
#include "winmm/midi_types.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace winmm {

template <class Port>
HandleTable<Port>& OpenPorts()
{
    static HandleTable<Port> table;
    return table;
}

template <class Handle>
std::uintptr_t HandleValue(Handle handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

inline const char* DataOf(const MIDIHDR* header) { return header == nullptr ? nullptr : header->lpData; }

// The capabilities of the listed port deviceId: its product name, at most MAXPNAMELEN - 1
// characters and a NUL, the rest zero.
template <class Caps, class PortList>
MMRESULT FillCapabilities(UINT_PTR deviceId, Caps* caps, UINT capsSize, const PortList& ports)
{
    if (caps == nullptr || capsSize < sizeof(Caps))
        return MMSYSERR_INVALPARAM;
    if (deviceId >= ports.size())
        return MMSYSERR_BADDEVICEID;
    *caps = Caps{};
    const std::string& name = ports[deviceId].name;
    std::memcpy(caps->szPname, name.data(), std::min<std::size_t>(name.size(), MAXPNAMELEN - 1));
    return MMSYSERR_NOERROR;
}

// Runs call on the port behind handle, or answers MMSYSERR_INVALHANDLE.
template <class Port, class Handle, class Call>
MMRESULT OnPort(Handle handle, Call&& call)
{
    std::shared_ptr<Port> port = OpenPorts<Port>().Find(HandleValue(handle));
    if (port == nullptr)
        return MMSYSERR_INVALHANDLE;
    return call(*port);
}

// Runs call on the port and the header, or answers MMSYSERR_INVALPARAM for a header that is not
// usable: none, a size that is not a MIDIHDR's, or one that the port kind's own rule refuses.
template <class Port, class Handle, class Call>
MMRESULT OnHeader(Handle handle, LPMIDIHDR header, UINT headerSize, bool (*usable)(const MIDIHDR&), Call&& call)
{
    if (header == nullptr || headerSize != sizeof(MIDIHDR) || !usable(*header))
        return MMSYSERR_INVALPARAM;
    return OnPort<Port>(handle, [&](Port& port) { return call(port, *header); });
}

template <class Port, class Handle, class Callback>
MMRESULT OpenPort(Handle* handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    if (handle == nullptr || callback == 0 || flags != CALLBACK_FUNCTION)
        return MMSYSERR_INVALPARAM;
    auto port = std::make_shared<Port>(reinterpret_cast<Callback>(callback), instance);
    const MMRESULT result = port->Open(deviceId);
    if (result != MMSYSERR_NOERROR)
        return result;
    const Handle opened = reinterpret_cast<Handle>(OpenPorts<Port>().Add(port));
    port->Opened(opened);
    *handle = opened;
    return MMSYSERR_NOERROR;
}

// A port that closes leaves the table; one that refuses stays open under its handle.
template <class Port, class Handle>
MMRESULT ClosePort(Handle handle)
{
    return OnPort<Port>(handle, [&](Port& port) {
        const MMRESULT result = port.Close();
        if (result == MMSYSERR_NOERROR)
            OpenPorts<Port>().Remove(HandleValue(handle));
        return result;
    });
}

template <class Port>
void FlushPortCallbacks()
{
    for (const auto& port : OpenPorts<Port>().All())
        port->FlushCallbacks();
}

} // namespace winmm
