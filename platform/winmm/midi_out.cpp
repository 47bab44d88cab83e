// The output calls of the API: argument checks, test hooks, and the open port behind the handle.

#include "winmm/midi_api.h"
#include "winmm/midi_status.h"
#include "winmm/output_port.h"
#include "winmm/port_calls.h"
#include "winmm/test_hooks.h"

using winmm::DataOf;
using winmm::OnHeader;
using winmm::OnPort;
using winmm::MidiCall;
using winmm::OutputPort;

namespace {

// An empty message may come without bytes; any other needs them.
bool IsUsableOutputHeader(const MIDIHDR& header) { return header.lpData != nullptr || header.dwBufferLength == 0; }

} // namespace

void winmm::FlushOutputCallbacks() { FlushPortCallbacks<OutputPort>(); }

UINT midiOutGetNumDevs() { return static_cast<UINT>(winmm::CurrentDriver().ListOutputs().size()); }

MMRESULT midiOutGetDevCapsA(UINT_PTR deviceId, LPMIDIOUTCAPSA caps, UINT capsSize)
{
    return winmm::RunCall(MidiCall::OutGetDevCaps, nullptr, [&] {
        // One list serves both the name and the technology. A second ListOutputs could have
        // another port at this position, or none.
        const auto ports = winmm::CurrentDriver().ListOutputs();
        const MMRESULT result = winmm::FillCapabilities(deviceId, caps, capsSize, ports);
        // The index relies on FillCapabilities having accepted deviceId against this same list, so
        // the technology is read after success alone.
        if (result == MMSYSERR_NOERROR)
            caps->wTechnology = ports[deviceId].technology;
        return result;
    });
}

MMRESULT midiOutOpen(LPHMIDIOUT handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    return winmm::RunCall(MidiCall::OutOpen, nullptr, [&] {
        return winmm::OpenPort<OutputPort, HMIDIOUT, MidiOutCallback>(handle, deviceId, callback, instance, flags);
    });
}

MMRESULT midiOutClose(HMIDIOUT handle)
{
    // The port first waits for its queued long messages, so this can take as long as their wire
    // time plus a margin. A call from the port's own callback is refused.
    return winmm::RunCall(MidiCall::OutClose, nullptr, [&] { return winmm::ClosePort<OutputPort>(handle); });
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    return winmm::RunCall(MidiCall::OutShortMsg, nullptr, [&]() -> MMRESULT {
        // The status is in the lowest byte: 0x00403C90 unpacks to 90 3C 40. The top byte is
        // ignored.
        const unsigned char bytes[3] = {static_cast<unsigned char>(message), static_cast<unsigned char>(message >> 8),
                                        static_cast<unsigned char>(message >> 16)};
        // A message must bring its own status, as there is no running status on output. A data
        // byte or F0 in the lowest place gives -1 and is refused before the handle is even looked
        // up.
        const int dataBytes = winmm::DataBytesAfterStatus(bytes[0]);
        if (dataBytes < 0)
            return MMSYSERR_INVALPARAM;
        // Sends the bytes the status calls for and drops the rest: C0 makes two bytes, F8 one. The
        // caller is blocked until the message has gone out or the port's time limit has passed.
        return OnPort<OutputPort>(
            handle, [&](OutputPort& port) { return port.ShortMsg(bytes, 1 + static_cast<std::size_t>(dataBytes)); });
    });
}

MMRESULT midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize)
{
    // Success means queued, not sent. The header and its data must stay alive and unchanged until
    // MOM_DONE brings the header back.
    return winmm::RunCall(MidiCall::OutLongMsg, DataOf(header), [&] {
        return OnHeader<OutputPort>(handle, header, headerSize, IsUsableOutputHeader,
                                    [](OutputPort& port, MIDIHDR& h) { return port.LongMsg(h); });
    });
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize)
{
    return winmm::RunCall(MidiCall::OutPrepareHeader, DataOf(header), [&] {
        return OnHeader<OutputPort>(handle, header, headerSize, IsUsableOutputHeader,
                                    [](OutputPort& port, MIDIHDR& h) { return port.Prepare(h); });
    });
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize)
{
    return winmm::RunCall(MidiCall::OutUnprepareHeader, DataOf(header), [&] {
        return OnHeader<OutputPort>(handle, header, headerSize, IsUsableOutputHeader,
                                    [](OutputPort& port, MIDIHDR& h) { return port.Unprepare(h); });
    });
}

MMRESULT midiOutReset(HMIDIOUT handle)
{
    // Long messages still queued come back through MOM_DONE as well, so a caller can't tell from
    // the callback alone whether one was sent.
    return winmm::RunCall(MidiCall::OutReset, nullptr,
                          [&] { return OnPort<OutputPort>(handle, [](OutputPort& port) { return port.Reset(); }); });
}
