/*
 * Turns device ids into JACK port names and names into open ports. A listing stores the names of
 * other clients' MIDI ports; an open looks its id up in that stored list, marks the name as open,
 * and leaves the connecting to JackInput or JackOutput, along with a callback that clears the mark
 * when the port closes. One mutex guards the client, both lists and the marks.
 */
#include "winmm/jack_driver.h"

#include "winmm/jack_input.h"
#include "winmm/jack_output.h"
#include "winmm/rtmidi_port_names.h"

namespace winmm {

JackDriver& JackDriver::Instance()
{
    static JackDriver driver;
    return driver;
}

JackDriver::~JackDriver() = default;

std::vector<PortDescription> JackDriver::ListInputs()
{
    std::lock_guard lock(m_mutex);
    TakeList(Direction::In);
    std::vector<PortDescription> list;
    for (const std::string& name : m_inputs)
        list.push_back(PortDescription{name, MOD_MIDIPORT});
    return list;
}

std::vector<PortDescription> JackDriver::ListOutputs()
{
    std::lock_guard lock(m_mutex);
    TakeList(Direction::Out);
    std::vector<PortDescription> list;
    // JACK ports carry no mark of what is behind them.
    for (const std::string& name : m_outputs)
        list.push_back(PortDescription{name, MOD_MIDIPORT});
    return list;
}

MMRESULT JackDriver::OpenInput(UINT id, InputSink& sink, std::unique_ptr<DriverInput>& port)
{
    std::lock_guard lock(m_mutex);
    // An open before the first count takes the list itself; later ones keep the stored list, so
    // that an id still means what the last count gave.
    if (!m_inputsTaken)
        TakeList(Direction::In);
    std::string name;
    if (const MMRESULT refused = Claim(Direction::In, id, name); refused != MMSYSERR_NOERROR)
        return refused;
    std::shared_ptr<JackClient> client = Client();
    const MMRESULT result = client == nullptr ? MMSYSERR_NODRIVER
                                              : JackInput::Open(client, name, sink, Releaser(Direction::In, name), port);
    // A failed open does not run the releaser, which would lock m_mutex a second time here, so the
    // mark is removed directly.
    if (result != MMSYSERR_NOERROR)
        m_open.erase({Direction::In, name});
    return result;
}

MMRESULT JackDriver::OpenOutput(UINT id, std::unique_ptr<DriverOutput>& port)
{
    std::lock_guard lock(m_mutex);
    if (!m_outputsTaken)
        TakeList(Direction::Out);
    std::string name;
    if (const MMRESULT refused = Claim(Direction::Out, id, name); refused != MMSYSERR_NOERROR)
        return refused;
    std::shared_ptr<JackClient> client = Client();
    const MMRESULT result =
        client == nullptr ? MMSYSERR_NODRIVER : JackOutput::Open(client, name, Releaser(Direction::Out, name), port);
    if (result != MMSYSERR_NOERROR)
        m_open.erase({Direction::Out, name});
    return result;
}

std::shared_ptr<JackClient> JackDriver::Client()
{
    // Ports still open on a dead client keep it through their own shared_ptr; only the driver
    // moves on to a new one.
    if (m_client == nullptr || !m_client->Alive())
        m_client = JackClient::Connect(RtMidiClientName);
    return m_client;
}

std::vector<std::string>& JackDriver::Listed(Direction direction)
{
    return direction == Direction::In ? m_inputs : m_outputs;
}

// The list counts as taken even when no server answers: it is then empty, and every id gets
// MMSYSERR_BADDEVICEID until the next count.
void JackDriver::TakeList(Direction direction)
{
    std::vector<std::string>& listed = Listed(direction);
    (direction == Direction::In ? m_inputsTaken : m_outputsTaken) = true;
    listed.clear();
    const std::shared_ptr<JackClient> client = Client();
    if (client == nullptr)
        return;
    // The tool listens to ports that send, and sends to ports that listen.
    for (std::string& name : client->MidiPorts(direction == Direction::In ? JackPortIsOutput : JackPortIsInput))
        if (!IsOwnPort(name))
            listed.push_back(std::move(name));
}

MMRESULT JackDriver::Claim(Direction direction, UINT id, std::string& name)
{
    const std::vector<std::string>& listed = Listed(direction);
    if (id >= listed.size())
        return MMSYSERR_BADDEVICEID;
    name = listed[id];
    // The direction is part of the key, so one name can be open once each way.
    if (!m_open.insert({direction, name}).second)
        return MMSYSERR_ALLOCATED;
    return MMSYSERR_NOERROR;
}

std::function<void()> JackDriver::Releaser(Direction direction, std::string name)
{
    // Runs from the port's destructor, so it takes m_mutex itself: destroying an open port while
    // holding that mutex would deadlock.
    return [this, direction, name = std::move(name)] {
        std::lock_guard lock(m_mutex);
        m_open.erase({direction, name});
    };
}

} // namespace winmm
