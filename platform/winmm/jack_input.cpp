/*
 * Opens an input by linking a port of ours to its peer, then passes the bytes of each non-empty
 * event straight from JACK's buffer to the sink on the process thread; closing ends deliveries
 * before the release callback runs.
 */
#include "winmm/jack_input.h"

#include "winmm/jack_port_link.h"

#include <jack/midiport.h>

namespace winmm {

namespace {
constexpr const char* InputPortName = "MIDI In";
}

MMRESULT JackInput::Open(std::shared_ptr<JackClient> client, const std::string& peer, InputSink& sink,
                         std::function<void()> released, std::unique_ptr<DriverInput>& port)
{
    std::unique_ptr<JackInput> opened(new JackInput(std::move(client), sink));
    const MMRESULT result = LinkPort(*opened->m_client, InputPortName, JackPortIsInput, peer, *opened, opened->m_port);
    if (result != MMSYSERR_NOERROR)
        return result;
    // Set only once the link holds, so a failed open destroys the object without running the
    // callback, and the caller drops its own mark.
    opened->m_released = std::move(released);
    port = std::move(opened);
    return MMSYSERR_NOERROR;
}

JackInput::~JackInput()
{
    if (m_port != nullptr)
        UnlinkPort(*m_client, *this, m_port);
    if (m_released)
        m_released();
}

void JackInput::Process(jack_nframes_t frames)
{
    void* buffer = jack_port_get_buffer(m_port, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t index = 0; index < count; ++index) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, index) == 0 && event.size > 0)
            m_sink.OnBytes(event.buffer, event.size);
    }
}

} // namespace winmm
