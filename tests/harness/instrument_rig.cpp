/*
 * Joins the simulated instrument to virtual MIDI ports in both directions. What it sends is
 * injected into the input held in m_pluggedInput, and what the tool writes to the connected output
 * goes to instrument.Receive. Unplug removes the current pair; PlugIn, called after it, adds a new
 * pair and points both directions at it.
 */
#include "harness/instrument_rig.h"

namespace harness {

InstrumentRig::InstrumentRig(bool withSparePorts)
    : toolInput(ports.AddInput(InstrumentPortName)),
      toolOutput(ports.AddOutput(InstrumentPortName)),
      m_pluggedInput(&toolInput), m_pluggedOutput(&toolOutput),
      instrument([this](const korvane::Message& message) {
          if (message.size() == 1 && message[0] == korvane::TimingClock)
              ++clocksSent;
          // Loaded for each message, so sending moves to the new port as soon as PlugIn has stored
          // it.
          m_pluggedInput.load()->Inject(message);
      })
{
    Connect(toolOutput);
    if (withSparePorts) {
        ports.AddInput(SparePortName);
        spareOutput = &ports.AddOutput(SparePortName);
    }
}

void InstrumentRig::Connect(winmm::VirtualOutput& fromTool)
{
    fromTool.SetReceiver([this](const winmm::MidiBytes& message) { instrument.Receive(message); });
}

void InstrumentRig::Unplug()
{
    ports.Remove(*m_pluggedInput.load());
    ports.Remove(*m_pluggedOutput);
}

void InstrumentRig::PlugIn()
{
    m_pluggedInput.store(&ports.AddInput(InstrumentPortName));
    m_pluggedOutput = &ports.AddOutput(InstrumentPortName);
    Connect(*m_pluggedOutput);
}

InstrumentRig::~InstrumentRig()
{
    // Nothing more may reach a port that the fixture is about to take away.
    instrument.PowerOff();
}

} // namespace harness
