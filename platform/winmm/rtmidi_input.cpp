/*
 * Connects an RtMidi input and passes its non-empty messages to the sink until it is destroyed.
 */
#include "winmm/rtmidi_input.h"

#include "winmm/rtmidi_connection.h"

namespace winmm {

namespace {
constexpr const char* InputPortName = "MIDI In";
}

MMRESULT RtMidiInput::Open(RtMidiBackEnd backEnd, const PortKey& key, InputSink& sink, std::function<void()> released,
                           std::unique_ptr<DriverInput>& port)
{
    std::unique_ptr<RtMidiInput> opened(new RtMidiInput(sink));
    const MMRESULT result =
        ConnectRtMidi<RtMidiIn>(backEnd, key, InputPortName, opened->m_errors, opened->m_midi, [&](RtMidiIn& midi) {
            midi.ignoreTypes(false, false, false);
            // RtMidi keeps this raw pointer. It stays valid when opened is moved into port, since
            // the object itself does not move.
            midi.setCallback(&RtMidiInput::Deliver, opened.get());
        });
    if (result != MMSYSERR_NOERROR)
        return result;
    opened->m_released = std::move(released);
    port = std::move(opened);
    return MMSYSERR_NOERROR;
}

RtMidiInput::~RtMidiInput()
{
    // The connection ends before the release is announced; otherwise the key could be claimed
    // again while this port is still connected.
    m_midi.reset();
    if (m_released)
        m_released();
}

void RtMidiInput::Deliver(double, std::vector<unsigned char>* bytes, void* port)
{
    if (bytes != nullptr && !bytes->empty())
        static_cast<RtMidiInput*>(port)->m_sink.OnBytes(bytes->data(), bytes->size());
}

} // namespace winmm
