#include "harness/instrument_rig.h"

namespace harness {

InstrumentRig::InstrumentRig(bool withSparePorts)
    : toolInput(ports.AddInput(InstrumentPortName)),
      toolOutput(ports.AddOutput(InstrumentPortName)),
      instrument([this](const korvane::Message& message) { toolInput.Inject(message); })
{
    toolOutput.SetReceiver([this](const winmm::MidiBytes& message) { instrument.Receive(message); });
    if (withSparePorts) {
        ports.AddInput(SparePortName);
        ports.AddOutput(SparePortName);
    }
}

InstrumentRig::~InstrumentRig()
{
    // Nothing more may reach a port that the fixture is about to take away.
    instrument.PowerOff();
}

} // namespace harness
