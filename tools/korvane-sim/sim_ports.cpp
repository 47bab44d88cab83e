/*
 * Joins the simulated instrument to RtMidi in both directions. What the model sends passes through
 * Transmit to the output port, and bytes from the input port go through Arrived to the model. The
 * constructor builds output, model and input in that order, so that each callback finds its target
 * ready.
 */
#include "sim_ports.h"

#include "winmm/rtmidi_api_choice.h"

namespace korvane {

namespace {
RtMidi::Api ChosenApi()
{
    return winmm::CurrentRtMidiBackEnd() == winmm::RtMidiBackEnd::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}
}

SimulatorPorts::SimulatorPorts(std::uint32_t memorySeed)
{
    m_toTool = std::make_unique<RtMidiOut>(ChosenApi(), "Korvane KV512 Out");
    m_toTool->setErrorCallback(&SimulatorPorts::Reported, this);
    m_toTool->openVirtualPort("MIDI");
    // With an error callback set, a failed open returns normally, so the report has to be checked
    // here.
    ThrowIfReported();
    m_instrument = std::make_unique<SimulatedKorvane>([this](const Message& message) { Transmit(message); }, memorySeed);
    m_fromTool = std::make_unique<RtMidiIn>(ChosenApi(), "Korvane KV512 In");
    m_fromTool->setErrorCallback(&SimulatorPorts::Reported, this);
    // RtMidi input drops SysEx, timing and active sensing unless told not to.
    m_fromTool->ignoreTypes(false, false, false);
    m_fromTool->setCallback(&SimulatorPorts::Arrived, this);
    m_fromTool->openVirtualPort("MIDI");
    ThrowIfReported();
}

void SimulatorPorts::Transmit(const Message& message) { m_toTool->sendMessage(&message); }

void SimulatorPorts::Arrived(double, std::vector<unsigned char>* bytes, void* ports)
{
    if (bytes != nullptr && !bytes->empty())
        static_cast<SimulatorPorts*>(ports)->m_instrument->Receive(bytes->data(), bytes->size());
}

void SimulatorPorts::Reported(RtMidiError::Type, const std::string& text, void* ports)
{
    auto& self = *static_cast<SimulatorPorts*>(ports);
    if (!self.m_reported.exchange(true))
        self.m_reportText = text; // later reports, of lost sends, are not looked at
}

void SimulatorPorts::ThrowIfReported()
{
    if (m_reported)
        throw RtMidiError(m_reportText, RtMidiError::DRIVER_ERROR);
}

} // namespace korvane
