/*
 * Connects one RtMidiIn to the port with the given key and passes its bytes to the sink from
 * RtMidi's callback.
 */
#include "winmm/rtmidi_input.h"

#include "winmm/rtmidi_enumeration.h"

namespace winmm {

namespace {
constexpr const char* InputPortName = "MIDI In";
}

MMRESULT RtMidiInput::Open(RtMidiBackEnd backEnd, const PortKey& key, InputSink& sink, std::function<void()> released,
                           std::unique_ptr<DriverInput>& port)
{
    std::unique_ptr<RtMidiInput> opened(new RtMidiInput(sink));
    try {
        opened->m_midi = std::make_unique<RtMidiIn>(RtMidiApiOf(backEnd), RtMidiClientName);
    } catch (const RtMidiError&) {
        return MMSYSERR_NODRIVER;
    }
    RtMidiIn& midi = *opened->m_midi;
    opened->m_errors.Attach(midi);
    midi.ignoreTypes(false, false, false);
    // Set before openPort, so the first bytes already find their receiver. The object stays at
    // this address when the unique_ptr is moved to the caller.
    midi.setCallback(&RtMidiInput::Deliver, opened.get());
    const std::optional<unsigned> position = FindPort(backEnd, RtMidiPortNames(midi), key);
    if (!position)
        return MMSYSERR_BADDEVICEID;
    opened->m_errors.Clear();
    midi.openPort(*position, InputPortName);
    if (opened->m_errors.Reported() || !midi.isPortOpen())
        return MMSYSERR_NODRIVER;
    // Kept only on success: the early returns above destroy the object without running the
    // releaser, whose mutex the opening driver still holds.
    opened->m_released = std::move(released);
    port = std::move(opened);
    return MMSYSERR_NOERROR;
}

RtMidiInput::~RtMidiInput()
{
    // The connection ends before the key is released, so a new open of the same port cannot
    // overlap this one.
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
